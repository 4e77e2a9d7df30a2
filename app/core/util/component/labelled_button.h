#pragma once

#include "core/util/component/text_component.h"

#include "core/util/component/focusable_button.h"

#include <functional>

// A button whose label is a TextComponent: enabled exactly when it has an action, and
// named for accessibility by the label as shown.
class LabelledButton : public FocusableButton {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    LabelledButton(TextComponent* label, Action onTap, QWidget* parent);

    TextComponent* label() const { return m_label; }
    void setOnTap(Action onTap);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The label's place inside the button.
    virtual QRect labelRect() const { return rect(); }

private:
    TextComponent* m_label;
    Action m_onTap;
};
