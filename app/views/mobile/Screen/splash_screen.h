#pragma once

#include <QCoroTask>
#include <QWidget>

#include <chrono>

class CommonProvider;

// The first screen: the program's name, its logo and a progress indicator, for two seconds
// while both HTTP clients are prepared; then the sign-in screen is the only route.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDisplayTime{2000};

    explicit SplashScreen(QWidget* parent = nullptr);
    // Starts decoding the logo on the thread pool, for a splash built later; the binding to
    // the engine may not be made yet, so the asset folder is given.
    static void precacheLogo(const QString& assetsPath);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void initState();
    QCoro::Task<> checkLoginStatus();

    CommonProvider* _commonProvider = nullptr;
};
