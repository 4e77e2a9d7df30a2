/*
 * Lists locales as radio rows and reports the chosen one through a callback. Each row paints its
 * own mark and focus frame, while flag and text are child widgets in its layout. The clicked and
 * toggled signals both lead to choose(), which calls the callback, stores the index and lets
 * redraw() set the marks. Until the first choice m_selectedIndex is -1 and the initial locale
 * value decides which row is marked.
 */
#include "views/mobile/Screen/checkbox_list_view.h"

#include "core/constants/app_colors.h"
#include "core/runtime/error_hooks.h"
#include "core/util/component/country_flag.h"
#include "core/util/component/scrolling_body.h"
#include "core/util/component/text_component.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 48;
// Strip at the left that the row's layout leaves free and in which paintEvent() centres the mark.
constexpr int kIndicatorSpace = 48;
const TextStyle kValueStyle{QStringLiteral("Roboto"), 16, QFont::Medium, false, 1.0,
                            AppColors::black};

// One row: radio mark, flag and value. The whole row takes a tap, Space or Enter. The rows of
// a list are siblings and exclusive, so assistive technology sees a group of radio buttons.
class LocaleRow : public QRadioButton {
public:
    explicit LocaleRow(const LocaleModel& model) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kRowHeight);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(kIndicatorSpace, 0, 16, 0);
        row->setSpacing(16);
        auto* flag = new CountryFlag(model.flagCode);
        // Lets a press on the flag reach the row beneath it; the text below is treated alike.
        flag->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* value =
            new TextComponent(model.localeValue, Qt::AlignLeft | Qt::AlignVCenter, kValueStyle, 1);
        value->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(flag);
        row->addWidget(value, 1);
        // The button itself has no text, so assistive technology gets the label's, kept current by
        // the connection below.
        setAccessibleName(value->displayedText());
        connect(value, &TextComponent::displayedTextChanged, this, &QWidget::setAccessibleName);
    }

    // 159 by 48 pixels. The base class would measure the button's own text, which is empty here.
    QSize sizeHint() const override { return {kIndicatorSpace + 35 + 16 + 60, kRowHeight}; }

protected:
    // The base class accepts presses only in the style's click area for mark and text, not across
    // the whole row.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            animateClick();
            return;
        }
        QRadioButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (isDown())
            painter.fillRect(rect(), QColor(0, 0, 0, 20));
        QStyleOptionButton option;
        option.initFrom(this);
        const int size = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this);
        // Centres the mark: an indicator of 18 pixels lands at 15, 15 in the 48 by 48 strip.
        option.rect = QRect((kIndicatorSpace - size) / 2, (height() - size) / 2, size, size);
        option.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
        // The frame drawn below shows the focus for the whole row, so the style must not add its
        // own around the mark.
        option.state &= ~QStyle::State_HasFocus;
        style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter, this);
        if (hasFocus()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(AppColors::blue, 2));
            // Half of the 2 pixel pen falls outside the line, so the inset of 2 keeps the frame
            // clear of the row's edge.
            painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
        }
    }
};

} // namespace

CheckboxListView::CheckboxListView(const QString& selectedLocaleValue, OnChanged onChanged,
                                   QList<LocaleModel> localeList, QWidget* parent)
    : QWidget(parent), m_selectedLocaleValue(selectedLocaleValue),
      m_onChanged(std::move(onChanged)), m_localeList(std::move(localeList)) {
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    // Row i belongs to m_localeList[i]; choose() and redraw() rely on both lists keeping the same
    // order.
    for (int i = 0; i < m_localeList.size(); ++i) {
        auto* row = new LocaleRow(m_localeList[i]);
        // A click (Space, Enter and assistive technology's press end in one) and a toggle
        // (assistive technology's, or arrow keys) both choose the row.
        connect(row, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        connect(row, &QAbstractButton::toggled, this, [this, i](bool checked) {
            if (checked)
                choose(i);
        });
        column->addWidget(row);
        m_rows << row;
    }
    column->addStretch(1);
    auto* scroll = new ScrollingBody(list);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    redraw();
}

// With DE, EN, RO and "EN" as the initial value, the rows give -1, 1, -1, so row 1 is marked. Once
// row 2 is chosen, all three give 2.
int CheckboxListView::getGroupValue(int index) const {
    if (m_selectedIndex != -1)
        return m_selectedIndex;
    return m_localeList[index].localeValue == m_selectedLocaleValue ? index : -1;
}

void CheckboxListView::choose(int index) {
    // A click that checks a row also toggles it; the chosen row chosen again changes nothing.
    if (index == m_selectedIndex)
        return;
    // The index is stored afterwards, so during the callback getGroupValue() still answers with
    // the earlier state.
    ErrorHooks::guard([this, index] { m_onChanged(m_localeList[index]); });
    m_selectedIndex = index;
    redraw();
}

void CheckboxListView::redraw() {
    for (int i = 0; i < m_rows.size(); ++i) {
        // Without the blocker, marking the initial row would emit toggled, enter choose() and
        // report a choice nobody made. The row that loses its mark through exclusivity may still
        // emit toggled(false), which the handler ignores.
        const QSignalBlocker quiet(m_rows[i]);
        m_rows[i]->setChecked(getGroupValue(i) == i);
    }
}
