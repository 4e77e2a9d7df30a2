#pragma once

#include "views/mobile/Screen/locale_model.h"

#include <QList>
#include <QWidget>

class ButtonComponent;
class CheckboxListView;
class CommonProvider;

// The language card: the radio list over the confirm button. It keeps the chosen language
// until the operator confirms it (the locale changes and the program starts over at the
// splash) or leaves.
class RoundedCard : public QWidget {
    Q_OBJECT
public:
    RoundedCard(CommonProvider& commonProvider, LocaleModel selectedModel,
                QList<LocaleModel> localeList, QWidget* parent = nullptr);

    const LocaleModel& selectedModel() const { return m_selectedModel; }
    CheckboxListView* listView() const { return m_list; }
    ButtonComponent* confirmButton() const { return m_confirm; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followWindowSize();
    void confirm();
    void closeScreen();
    void changeLanguage();

    CommonProvider& m_commonProvider;
    LocaleModel m_selectedModel;
    CheckboxListView* m_list;
    ButtonComponent* m_confirm;
};
