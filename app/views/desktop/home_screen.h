#pragma once

#include "core/storage/unfinished_series_record.h"

#include <QCoroTask>
#include <QWidget>

class ButtonComponentDesktop;
class HomeProvider;
class IconButtonComponent;

// The product lookup: "next" asks which product waits for the signed-in user and opens its
// details; the log-off icon returns to the sign-in screen. A series the user left unfinished
// is named above "next" on the first Home that user sees after it.
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(const QString& userId, QWidget* parent = nullptr);

    QString userId() const { return m_userId; }
    ButtonComponentDesktop* nextButton() const { return m_next; }
    IconButtonComponent* logOffButton() const { return m_logOff; }
    // One line for each unfinished series; hidden when there is none.
    QWidget* unfinishedSeriesNotice() const { return m_unfinishedNotice; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void initState();
    QCoro::Task<> lookUpProduct();
    void logOff();
    void showUnfinishedSeries();

    const QString m_userId;
    HomeProvider* _homeProvider = nullptr;
    ButtonComponentDesktop* m_next;
    IconButtonComponent* m_logOff = nullptr;
    QWidget* m_unfinishedNotice;
    QList<UnfinishedSeries> m_unfinishedSeries;
};
