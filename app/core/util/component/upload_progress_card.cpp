#include "core/util/component/upload_progress_card.h"

#include "core/util/component/progress_indicator.h"
#include "core/util/component/text_component.h"
#include "translations/localization_scope.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

const TextStyle kTextStyle{QStringLiteral("Roboto"), 20, QFont::Normal, false, 1.2, Qt::black};
const TextStyle kBytesStyle{QStringLiteral("Roboto"), 16, QFont::Normal, false, 1.2, Qt::black};
constexpr int kBarSteps = 1000;
constexpr double kBytesPerMegabyte = 1000.0 * 1000.0;

TextComponent* addText(QVBoxLayout* layout, const QString& text, const QString& name) {
    auto* component = new TextComponent(text, Qt::AlignHCenter, kTextStyle);
    component->setObjectName(name);
    layout->addWidget(component);
    return component;
}

} // namespace

UploadProgressCard::UploadProgressCard(const QString& title, const std::optional<QString>& subTitle,
                                       std::optional<qint64> photoBytes)
    : m_bar(new QProgressBar), m_photoBytes(photoBytes) {
    setObjectName(QStringLiteral("upload_progress_card"));
    setMinimumWidth(320);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 12, 24, 12);
    layout->setSpacing(24);
    layout->addWidget(new ProgressIndicator, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    TextComponent* titleText = addText(texts, title, QStringLiteral("upload_progress_title"));
    if (subTitle)
        addText(texts, *subTitle, QStringLiteral("upload_progress_subtitle"));
    layout->addLayout(texts, 1);

    auto* progress = new QVBoxLayout;
    progress->setSpacing(2);
    m_bar->setObjectName(QStringLiteral("upload_progress_bar"));
    m_bar->setRange(0, kBarSteps);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setMinimumWidth(200);
    progress->addStretch(1);
    progress->addWidget(m_bar);
    if (m_photoBytes) {
        m_bytes = new TextComponent({}, Qt::AlignHCenter, kBytesStyle, 1);
        m_bytes->setObjectName(QStringLiteral("upload_progress_bytes"));
        m_bytes->setText(megabytesText(0, *m_photoBytes), TextOrigin::outside);
        progress->addWidget(m_bytes);
    }
    progress->addStretch(1);
    layout->addLayout(progress);

    setAccessibleName(titleText->displayedText());
    connect(titleText, &TextComponent::displayedTextChanged, this, &QWidget::setAccessibleName);
}

void UploadProgressCard::setProgress(qint64 sent, qint64 total) {
    const double done = total > 0 ? static_cast<double>(qBound<qint64>(0, sent, total)) / total : 1;
    m_bar->setValue(qRound(done * kBarSteps));
    if (m_bytes)
        m_bytes->setText(megabytesText(qRound64(done * *m_photoBytes), *m_photoBytes),
                         TextOrigin::outside);
}

QString UploadProgressCard::megabytesText(qint64 sent, qint64 total) {
    // The interface language is the default locale.
    const QLocale numbers;
    const QString key = QStringLiteral("upload_megabytes");
    const auto* scope = LocalizationScope::current();
    const QString pattern = scope ? scope->translate(key) : key;
    return pattern.arg(numbers.toString(sent / kBytesPerMegabyte, 'f', 1),
                       numbers.toString(total / kBytesPerMegabyte, 'f', 1));
}
