#pragma once

#include "core/util/component/dialog_surface.h"

#include <QString>

#include <optional>

class QProgressBar;
class TextComponent;

// The card of the upload progress dialog: a turning indicator beside its title and subtitle,
// and a bar of how much of the request the peer took. Given the photograph's size, the bar has
// the megabytes of the photograph beside it.
class UploadProgressCard : public DialogSurface {
    Q_OBJECT
public:
    UploadProgressCard(const QString& title, const std::optional<QString>& subTitle,
                       std::optional<qint64> photoBytes);

    // |sent| of |total| bytes of the request are out.
    void setProgress(qint64 sent, qint64 total);
    // "3.2 / 11.3 MB", in the interface language's numbers.
    static QString megabytesText(qint64 sent, qint64 total);

private:
    QProgressBar* m_bar;
    TextComponent* m_bytes = nullptr;
    std::optional<qint64> m_photoBytes;
};
