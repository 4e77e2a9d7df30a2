#pragma once

#include "core/wrapper/user_res_wrapper.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class ButtonComponent;
class CommonProvider;
class TextComponent;
class TopBar;

namespace mobile {

// The alternate home, opened by the alternate sign-in page: the stored user's name, the
// supplier list and the settings.
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(QWidget* parent = nullptr);

    TopBar* topBar() const { return m_topBar; }
    // The name as the top bar shows it: empty until the stored user has been read.
    QString shownUserName() const;
    ButtonComponent* supplierListButton() const { return m_supplierList; }
    ButtonComponent* settingsButton() const { return m_settings; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void initState();
    QCoro::Task<> readStoredUser();
    void openSupplierList();
    void openSettings();

    CommonProvider* m_commonProvider = nullptr;
    std::optional<UserResWrapper> m_user;
    TopBar* m_topBar;
    TextComponent* m_userName;
    ButtonComponent* m_supplierList;
    ButtonComponent* m_settings;
};

} // namespace mobile
