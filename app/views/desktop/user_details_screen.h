#pragma once

#include "core/wrapper/img_check_response_wrapper.h"

#include <QCoroTask>
#include <QWidget>

class ButtonComponentDesktop;
class CommonProvider;
class TextComponent;

// The product the lookup found: article number, brand and Lager number; "next" starts its
// photograph series, four photographs when its "OVP" is "No", else one.
class UserDetailsScreen : public QWidget {
    Q_OBJECT
public:
    explicit UserDetailsScreen(const ImgCheckResponseWrapper& product, QWidget* parent = nullptr);

    const ImgCheckResponseWrapper& product() const { return m_product; }
    ButtonComponentDesktop* nextButton() const { return m_next; }

    // The number of photographs an article needs.
    static int photographCount(const ImgCheckResponseWrapper& product);
    // One row of the details: the key's name as it is, " : ", as much of the value as is shown.
    static QString getTitle(const QString& key, const std::string& value);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void initState();
    QCoro::Task<> startSeries();

    const ImgCheckResponseWrapper m_product;
    CommonProvider* _commonProvider = nullptr;
    ButtonComponentDesktop* m_next;
};
