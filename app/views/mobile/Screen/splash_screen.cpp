#include "views/mobile/Screen/splash_screen.h"

#include "core/constants/font_styles_constants.h"
#include "core/util/component/progress_indicator.h"
#include "core/util/component/text_component.h"
#include "core/util/engine_binding.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
constexpr int kLogoSize = 160;
}

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SplashScreen"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(24);
    layout->addStretch(1);
    auto* logo = new QLabel;
    logo->setAccessibleName(QStringLiteral("logo"));
    const QPixmap picture(EngineBinding::assetPath(QStringLiteral("assets/icon.png")));
    logo->setPixmap(
        picture.scaled(kLogoSize, kLogoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addWidget(new TextComponent(QStringLiteral("app_name"), Qt::AlignHCenter,
                                        FontStylesConstants::muliHeadingOne()),
                      0, Qt::AlignHCenter);
    layout->addWidget(new ProgressIndicator, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}
