#pragma once

#include "core/util/component/text_editing_controller.h"

#include <QCoroTask>
#include <QWidget>

class ButtonComponentDesktop;
class SupportProvider;
class TextFiledComponent;

// A problem report to the support-ticket server: a title and a description, checked and sent
// on "Submit". The texts stay until the report has gone through.
class SupportScreen : public QWidget {
    Q_OBJECT
public:
    explicit SupportScreen(QWidget* parent = nullptr);

    TextEditingController& problemTitle() { return m_title; }
    TextEditingController& description() { return m_description; }
    TextFiledComponent* titleField() const { return m_titleField; }
    TextFiledComponent* descriptionField() const { return m_descriptionField; }
    ButtonComponentDesktop* submitButton() const { return m_submit; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void initState();
    bool validateForm();
    QCoro::Task<> submit();

    SupportProvider* _supportProvider = nullptr;
    TextEditingController m_title;
    TextEditingController m_description;
    TextFiledComponent* m_titleField;
    TextFiledComponent* m_descriptionField;
    ButtonComponentDesktop* m_submit;
};
