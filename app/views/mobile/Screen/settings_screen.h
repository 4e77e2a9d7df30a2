#pragma once

#include <QCoroTask>
#include <QWidget>

class CommonProvider;
class SettingsTile;
class TopBar;

// The settings of the alternate views: the language screen, and log off after a
// confirmation.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreen(QWidget* parent = nullptr);

    SettingsTile* languageTile() const { return m_language; }
    SettingsTile* logOffTile() const { return m_logOff; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void initState();
    void openLanguageScreen();
    void confirmLogOff();
    void closeScreen();
    // Forgets the stored session and leaves the alternate sign-in page as the only screen.
    QCoro::Task<> logOff();

    CommonProvider* _commonProvider = nullptr;
    SettingsTile* m_language;
    SettingsTile* m_logOff;
};
