#pragma once

#include "views/mobile/Screen/locale_model.h"

#include <QList>
#include <QWidget>

#include <functional>

class QRadioButton;

// The languages as radio rows, each with its flag and its shown value. At first the row
// of the first-chosen value is marked; after a choice exactly the chosen row is.
class CheckboxListView : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const LocaleModel&)>;

    CheckboxListView(const QString& selectedLocaleValue, OnChanged onChanged,
                     QList<LocaleModel> localeList, QWidget* parent = nullptr);

    // The index marked in row |index|'s radio group: the chosen row once there is one,
    // else |index| when that row shows the first-chosen value, else -1.
    int getGroupValue(int index) const;
    const QList<QRadioButton*>& rows() const { return m_rows; }

private:
    void choose(int index);
    void redraw();

    QString m_selectedLocaleValue;
    OnChanged m_onChanged;
    QList<LocaleModel> m_localeList;
    int m_selectedIndex = -1;
    QList<QRadioButton*> m_rows;
};
