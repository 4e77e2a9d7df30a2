#pragma once

#include "views/mobile/Screen/locale_model.h"

#include <QList>
#include <QWidget>

class CommonProvider;
class RoundedCard;

// The choice of the program's language among German, English and Romanian.
class ChangeQuestionsLanguageScreen : public QWidget {
    Q_OBJECT
public:
    explicit ChangeQuestionsLanguageScreen(QWidget* parent = nullptr);

    // The first model whose locale code is |localeText|; throws std::out_of_range if none is.
    static LocaleModel getSelectedLocaleModel(const QList<LocaleModel>& localeList,
                                              const QString& localeText);
    const QList<LocaleModel>& localeList() const { return m_localeList; }
    // None until the screen has been placed on the navigator.
    RoundedCard* card() const { return m_card; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void initState();

    CommonProvider* _commonProvider = nullptr;
    const QList<LocaleModel> m_localeList;
    QWidget* m_body;
    RoundedCard* m_card = nullptr;
};
