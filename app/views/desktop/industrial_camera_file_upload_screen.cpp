/*
 * Takes one photograph of a series from capture to upload. A tap starts the capture coroutine,
 * setCapturedImage swaps the tile for the preview and arms the upload, and the returned status
 * decides between staying for another try, opening the next photograph's screen and going Home.
 * The provider and the series are fetched in showEvent, so captures and uploads need a screen that
 * was shown inside a provider scope. The coroutines can outlive the widget, so each holds a
 * QPointer to it and checks that after a wait before touching members. Preview, whole view,
 * resizing and upload all work from m_capturedImage.
 */
#include "views/desktop/industrial_camera_file_upload_screen.h"

#include "core/capture/photo_series.h"
#include "core/constants/app_colors.h"
#include "core/runtime/async_task.h"
#include "core/runtime/run_end.h"
#include "core/util/component/alert_util.h"
#include "core/util/component/button_component_desktop.h"
#include "core/util/component/icon_button_component.h"
#include "core/util/component/loading_dialog.h"
#include "core/util/component/notice_area.h"
#include "core/util/component/scrolling_body.h"
#include "core/util/component/text_component.h"
#include "core/util/component/top_bar.h"
#include "core/util/loading_utils.h"
#include "core/util/logger_util.h"
#include "core/util/navigator.h"
#include "core/util/route.h"
#include "platform/provider_scope.h"
#include "provider/get_camera_provider.h"
#include "views/desktop/camera/capture_tile.h"
#include "views/desktop/camera/photo_preview.h"
#include "views/desktop/camera/whole_photo_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <optional>
#include <stdexcept>

namespace {

constexpr double kTileHeightFactor = 0.7;
// Shared by the picture area and both buttons, which keeps them equally wide: a window 1600 wide
// gives each 352.
constexpr double kControlWidthFactor = 0.22;
const TextStyle kHeaderStyle{QStringLiteral("Roboto"), 16, QFont::Bold, false, 1.0, Qt::black};
const TextStyle kTurnStyle{QStringLiteral("Roboto"), 16, QFont::Bold, false, 1.0,
                           AppColors::focusRing};
const TextStyle kSeriesStyle{QStringLiteral("Roboto"), 16, QFont::Normal, false, 1.0, Qt::black};
const QChar kFullscreen(0xe5d0);

} // namespace

// The widgets are made without a parent and get one when their layouts are installed, so Qt
// deletes them with the screen. m_weiter starts with an empty action; setCapturedImage gives it
// one once there is something to upload.
IndustrialCameraFileUploadScreen::IndustrialCameraFileUploadScreen(const SingleFileUploadArgs& args,
                                                                   QWidget* parent)
    : QWidget(parent), m_args(args), m_titleBar(new TopBar(QStringLiteral("takePicture"))),
      m_header(
          new TextComponent(QStringLiteral("photoNumber ") + QString::number(args.currentFileCount),
                            Qt::AlignHCenter, kHeaderStyle)),
      m_turnInstruction(
          new TextComponent(QStringLiteral("rotateNintyDeg"), Qt::AlignHCenter, kTurnStyle, 2)),
      m_seriesPlace(new TextComponent(QString::number(args.currentFileCount) +
                                          QStringLiteral(" / ") +
                                          QString::number(args.totalFileCount),
                                      Qt::AlignHCenter, kSeriesStyle, 1)),
      m_lagerLabel(
          new TextComponent(QStringLiteral("lager_number"), Qt::AlignRight, kSeriesStyle, 1)),
      m_lagerNumber(new TextComponent({}, Qt::AlignLeft, kSeriesStyle, 1)),
      m_pictureArea(new QStackedWidget), m_captureTile(new CaptureTile),
      m_preview(new PhotoPreview),
      // Named after its icon, as the kit names icon buttons.
      m_wholePhoto(
          new IconButtonComponent(kFullscreen, 32, AppColors::blue, QStringLiteral("fullscreen"))),
      m_retake(new ButtonComponentDesktop(QStringLiteral("fillButton"), QStringLiteral("retake"),
                                          [this] { startTask(getImageFromPythonCamera()); })),
      m_weiter(
          new ButtonComponentDesktop(QStringLiteral("fillButton"), QStringLiteral("weiter"), {})) {
    setObjectName(QStringLiteral("IndustrialCameraFileUploadScreen"));
    // Joined so that no Lager number is ever taken for a catalogue key.
    m_lagerNumber->setText(QStringLiteral(": ") + args.lagerNumber, TextOrigin::outside);
    setAutoFillBackground(true);

    m_header->setObjectName(QStringLiteral("photo_number"));
    connect(m_captureTile, &QAbstractButton::clicked, this,
            [this] { startTask(getImageFromPythonCamera()); });
    // The preview is announced by the heading's displayed text, and showWholePhoto passes the same
    // name on to the large view.
    m_preview->setAccessibleName(m_header->displayedText());
    m_turnInstruction->setObjectName(QStringLiteral("turn_instruction"));
    // The article was turned for every photograph after the first: the operator reads it
    // here until this one is taken.
    if (args.currentFileCount == 1)
        m_turnInstruction->hide();
    m_wholePhoto->setObjectName(QStringLiteral("whole_photo_button"));
    // Hidden, like m_retake, until setCapturedImage receives the first photograph.
    m_wholePhoto->hide();
    connect(m_wholePhoto, &QAbstractButton::clicked, this,
            &IndustrialCameraFileUploadScreen::showWholePhoto);
    // The first page added to a QStackedWidget becomes the current one, so the tile has to go in
    // before the preview.
    m_pictureArea->addWidget(m_captureTile);
    m_pictureArea->addWidget(m_preview);
    m_retake->setObjectName(QStringLiteral("retake_button"));
    m_retake->hide();
    m_weiter->setObjectName(QStringLiteral("weiter_button"));

    // The stretches at both ends centre whichever buttons are visible: m_weiter alone at first,
    // the pair once m_retake is shown.
    auto* controls = new QHBoxLayout;
    controls->setSpacing(24);
    controls->addStretch(1);
    controls->addWidget(m_retake);
    controls->addWidget(m_weiter);
    controls->addStretch(1);

    auto* lager = new QHBoxLayout;
    // No gap here, because the number's text brings its own ": " and has to read as one phrase
    // with the label.
    lager->setSpacing(0);
    lager->addWidget(m_lagerLabel);
    lager->addWidget(m_lagerNumber);
    auto* series = new QHBoxLayout;
    series->setSpacing(24);
    series->addStretch(1);
    series->addWidget(m_turnInstruction, 0, Qt::AlignVCenter);
    series->addWidget(m_seriesPlace, 0, Qt::AlignVCenter);
    series->addLayout(lager);
    series->addStretch(1);

    // The button beside the picture is balanced by as much space on the other side, so the
    // picture stays in the middle.
    auto* picture = new QHBoxLayout;
    picture->setSpacing(8);
    picture->addStretch(1);
    // With a button 48 wide the spacer is 48 + 8 = 56, the same as the button and the gap before
    // it on the right. spacing() is read here, so setSpacing has to come first.
    picture->addSpacing(m_wholePhoto->sizeHint().width() + picture->spacing());
    picture->addWidget(m_pictureArea);
    picture->addWidget(m_wholePhoto, 0, Qt::AlignTop);
    picture->addStretch(1);
    // Keeps its place while hidden, so the picture does not move when it appears.
    QSizePolicy keepPlace(QSizePolicy::Fixed, QSizePolicy::Fixed);
    keepPlace.setRetainSizeWhenHidden(true);
    m_wholePhoto->setSizePolicy(keepPlace);

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    // The buttons stay above the notices, which appear at the bottom of the screen.
    bodyLayout->setContentsMargins(16, 8, 16, NoticeArea::bandHeight());
    bodyLayout->setSpacing(12);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(m_header);
    heading->addLayout(series);
    bodyLayout->addLayout(heading);
    bodyLayout->addLayout(picture);
    bodyLayout->addLayout(controls);
    // Spare height collects below the buttons instead of spreading between the rows.
    bodyLayout->addStretch(1);

    // In a small window the page scrolls rather than squeezing the tile.
    auto* scroll = new ScrollingBody(body);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(scroll, 1);
    // setTabOrder works only between widgets of one window, so this comes after the layouts have
    // joined them. Each call continues from the control that ended the previous one; a new control
    // has to be linked in at both sides.
    setTabOrder(m_titleBar->backButton(), m_captureTile);
    setTabOrder(m_captureTile, m_wholePhoto);
    setTabOrder(m_wholePhoto, m_retake);
    setTabOrder(m_retake, m_weiter);
    // Space shows the whole photograph, whichever of the screen's controls has the keyboard.
    for (QWidget* control :
         {static_cast<QWidget*>(m_titleBar->backButton()), static_cast<QWidget*>(m_captureTile),
          static_cast<QWidget*>(m_wholePhoto), static_cast<QWidget*>(m_retake),
          static_cast<QWidget*>(m_weiter)})
        control->installEventFilter(this);
}

// Runs on every way out. For an uploaded photograph photographStored has already been called,
// because postImgBucketResHandling reports it before navigating. m_series is null when the screen
// was never shown inside a provider scope.
IndustrialCameraFileUploadScreen::~IndustrialCameraFileUploadScreen() {
    if (m_series)
        m_series->screenLeft(m_args);
}

// Until a photograph exists, Space goes through to the focused control and can press the tile as
// usual. Afterwards it is taken here, and returning true keeps the focused button from being
// pressed by the same key.
bool IndustrialCameraFileUploadScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !m_capturedImage)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Space together with a modifier such as Ctrl is left to the control.
    if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    // Repeats from a held key are swallowed without opening anything; passed on, they would reach
    // the button.
    if (!key->isAutoRepeat())
        showWholePhoto();
    return true;
}

// Reached from the button and from Space. It acts only while this screen's route is on top, so a
// second request cannot stack another view over an open one, or over the upload dialog if that is
// a route.
void IndustrialCameraFileUploadScreen::showWholePhoto() {
    Navigator* navigator = Navigator::of(this);
    if (!m_capturedImage || !navigator || navigator->topRoute() != navigator->routeOf(this))
        return;
    auto* view = new WholePhotoView(m_capturedImage->jpeg(), m_capturedImage->preview());
    view->setAccessibleName(m_preview->accessibleName());
    navigator->push(Route::dialog(view, true));
    // Focus moves once the push has placed the view, so that keys go to it rather than to the
    // button behind it.
    view->setFocus(Qt::OtherFocusReason);
}

// Sets both pointers or neither, so a non-null provider implies a non-null m_series; the
// coroutines rely on this. Without a scope both stay null and the next show event tries again.
void IndustrialCameraFileUploadScreen::initState() {
    if (ProviderScope* scope = ProviderScope::of(this)) {
        _getCameraProvider = &scope->read<GetCameraProvider>();
        m_series = &_getCameraProvider->series();
    }
}

void IndustrialCameraFileUploadScreen::showEvent(QShowEvent* event) {
    // The state holders are read once the screen is in the navigator, before any input.
    if (!_getCameraProvider)
        initState();
    QWidget::showEvent(event);
    // The main action has the keyboard from the start.
    if (!m_focusPlaced) {
        // Placed once only: a later show event leaves the focus where the operator has moved it.
        m_focusPlaced = true;
        (m_capturedImage ? static_cast<QWidget*>(m_weiter) : m_captureTile)->setFocus();
    }
}

void IndustrialCameraFileUploadScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateSizes();
}

// Runs on each resize and when the first photograph brings in m_retake. The button widths come
// first, since they decide whether labels wrap and so how much height is left for the picture.
void IndustrialCameraFileUploadScreen::updateSizes() {
    const int controlWidth = static_cast<int>(width() * kControlWidthFactor);
    m_retake->setButtonWidth(controlWidth);
    m_weiter->setButtonWidth(controlWidth);
    // 70 % of the height, or less where the header, the lines under it and the buttons (which
    // grow when a label wraps) would otherwise be pushed below the window's edge.
    QLayout* body = m_pictureArea->parentWidget()->layout();
    // Laid out now, so that the buttons' new heights count.
    body->activate();
    // The body's minimum height includes the picture area's present height, so that is taken off
    // again. A title bar of 60, a body of 700 and a picture of 500 leave 260 for everything else.
    // A window 900 high then offers 640 and the 70 % limit of 630 wins; at 800 high the limit is
    // 560 but only 540 fits.
    const int besidesTile =
        m_titleBar->height() + body->minimumSize().height() - m_pictureArea->height();
    // Below the window's minimum size the page scrolls instead.
    const int tileHeight =
        qMax(qMin(static_cast<int>(height() * kTileHeightFactor), height() - besidesTile),
             m_captureTile->minimumSizeHint().height());
    const QSize tile(controlWidth, tileHeight);
    m_pictureArea->setFixedSize(tile);
    // The stack sizes only the page it shows; the preview needs its size before that.
    m_preview->resize(tile);
    // Both limits are in place before refreshPreview asks the preview for its picture box.
    m_preview->setMaximumPictureWidth(height() / 2);
    if (m_capturedImage)
        startTask(refreshPreview());
}

// Waits twice, first for the service's answer and then for the decoded photo. After either wait
// the screen may be destroyed or its route gone, and the capture then ends without touching it.
QCoro::Task<> IndustrialCameraFileUploadScreen::getImageFromPythonCamera() {
    QPointer<IndustrialCameraFileUploadScreen> self(this);
    GetCameraProvider* provider = _getCameraProvider;
    if (!provider)
        throw std::logic_error("the camera screen is not inside the provider scope");
    // Lives in the coroutine frame, so it covers both waits and is released by whichever exit ends
    // the capture.
    const RunEnd::Activity capturing(
        QStringLiteral("capture of ") + photographName(),
        photographName() + QStringLiteral(" given up while it was taken: nothing of it uploaded"));
    // The answer is read as it arrives and its JPEG decoded on a worker meanwhile; the screen
    // stays responsive.
    CaptureAnswer answer = co_await provider->getCameraImageApiProvider(m_preview->pictureBox());
    // self has to be tested first: only while it is set does "this" still point to a live widget.
    if (!self || !Navigator::holdsRoute(this))
        co_return;
    // Anything but true counts as a refusal. The focus moves only if it is inside this screen, so
    // a refusal does not pull it away from somewhere else.
    if (answer.success != true) {
        // The next key takes the photograph again rather than uploading the old one.
        if (isAncestorOf(QApplication::focusWidget()))
            (m_capturedImage ? static_cast<QWidget*>(m_retake) : m_captureTile)
                ->setFocus(Qt::OtherFocusReason);
        if (answer.message)
            AlertUtil::showSnackBar(this, QString::fromStdString(*answer.message),
                                    NoticeArea::Tone::failure, TextOrigin::outside);
        else
            AlertUtil::showSnackBar(this, QStringLiteral("try_again"), NoticeArea::Tone::failure);
        co_return;
    }
    // A success without a photo breaks the service's contract, so it is raised as an error instead
    // of being shown as a refused capture.
    if (!answer.photo)
        throw std::runtime_error("a successful capture answer without \"path\"");
    // Numbered before the decode, because decodes can finish out of order. If answer 2 is decoded
    // before answer 1, m_answerShown is 2 and answer 1 is dropped, as 1 < 2. In the usual order 1
    // is shown and then replaced by 2.
    const quint64 arrival = ++m_answersArrived;
    std::optional<CapturedPhoto> photo;
    // A failed decode is reported only if no later answer is on display already; an outdated
    // failure would contradict the picture the operator sees.
    try {
        photo = co_await provider->capturedPhotoProvider(*answer.photo);
    } catch (const CapturedPhotoError&) {
        // A refused answer, logged as one: the operator is asked to try again.
        if (self && Navigator::holdsRoute(this) && arrival >= m_answerShown)
            AlertUtil::showSnackBar(this, QStringLiteral("try_again"), NoticeArea::Tone::failure);
        co_return;
    }
    if (!self || !Navigator::holdsRoute(this) || arrival < m_answerShown)
        co_return;
    m_answerShown = arrival;
    // Read before the next line moves the photo away; the log entry below still needs the size.
    const qsizetype bytes = photo->jpeg().size();
    setCapturedImage(std::move(*photo));
    // m_series needs no test of its own, since initState set it together with the provider checked
    // at the start.
    m_series->photographShown(m_args);
    // The preview was decoded for the window as it was when the capture started.
    startTask(refreshPreview());
    LoggerUtil::logs(QStringLiteral("photograph %1 of %2 shown, %3 bytes")
                         .arg(m_args.currentFileCount)
                         .arg(m_args.totalFileCount)
                         .arg(bytes));
}

// Only the first photograph rearranges the screen. A retake replaces the picture and the stored
// photo and leaves the pages, buttons and focus as they are.
void IndustrialCameraFileUploadScreen::setCapturedImage(CapturedPhoto photo) {
    const bool first = !m_capturedImage;
    m_weiter->holdOff();
    // The preview is handed over before the photo is moved from.
    m_preview->setImage(photo.preview());
    m_capturedImage = std::move(photo);
    if (!first)
        return;
    // Noted before the page changes, because hiding the tile takes the focus from it.
    const bool tileHadFocus = m_captureTile->hasFocus();
    m_pictureArea->setCurrentWidget(m_preview);
    m_turnInstruction->hide();
    m_wholePhoto->show();
    m_retake->show();
    // A label of "retake" that wraps makes the row of buttons higher.
    updateSizes();
    // Set once for all retakes: upload() reads m_capturedImage when the button is tapped, so it
    // sends the photograph then shown.
    m_weiter->setOnTap([this] { startTask(upload()); });
    // The focus goes on to m_weiter if the tile had it or if it was nowhere in this screen; an
    // operator already on the back button keeps it there.
    if (tileHadFocus || !focusWidget() || !isAncestorOf(focusWidget()))
        m_weiter->setFocus();
}

QCoro::Task<> IndustrialCameraFileUploadScreen::refreshPreview() {
    // One decode at a time; a resize meanwhile is picked up when it is done.
    if (m_refreshingPreview)
        co_return;
    m_refreshingPreview = true;
    QPointer<IndustrialCameraFileUploadScreen> self(this);
    while (m_capturedImage) {
        const QSize box = m_preview->pictureBox();
        const QSize full = m_capturedImage->fullSize();
        // A 4000 x 3000 photo in a 450 x 600 box wants a width of 450. One only 320 wide wants
        // 320, since decoding cannot add pixels it does not have.
        const int wantedWidth = qMin(full.scaled(box, Qt::KeepAspectRatio).width(), full.width());
        const int shownWidth = m_capturedImage->preview().width();
        // A larger preview is drawn scaled down; only one too small for its place is decoded
        // anew.
        if (shownWidth >= wantedWidth)
            break;
        // This copy keeps the bytes alive during the decode, even if a retake replaces
        // m_capturedImage meanwhile.
        const QByteArray jpeg = m_capturedImage->jpeg();
        QImage preview = co_await CapturedPhoto::previewOf(jpeg, box);
        if (!self)
            co_return;
        // Copies of a QByteArray share one buffer, so equal addresses mean the same photo. The
        // copy held here keeps that buffer from being freed and its address reused.
        const bool samePhoto =
            m_capturedImage && m_capturedImage->jpeg().constData() == jpeg.constData();
        // A result no wider than the present one ends the loop, which would otherwise ask for the
        // same decode again and again.
        if (!samePhoto || preview.width() <= shownWidth)
            break;
        // The stored photo gets its copy first, as the next line moves the image away.
        m_capturedImage->setPreview(preview);
        m_preview->setImage(std::move(preview));
    }
    m_refreshingPreview = false;
}

// m_uploading turns away a second tap while a request runs.
QCoro::Task<> IndustrialCameraFileUploadScreen::upload() {
    if (m_uploading || !m_capturedImage)
        co_return;
    m_uploading = true;
    QPointer<IndustrialCameraFileUploadScreen> self(this);
    GetCameraProvider* provider = _getCameraProvider;
    const bool last = m_args.currentFileCount >= m_args.totalFileCount;
    LoadingDialogOptions dialog;
    // Before the last photograph the wait is used to tell the operator to turn the article; after
    // it there is nothing left to turn.
    if (last) {
        dialog.title = QStringLiteral("loading");
    } else {
        dialog.subTitle = QStringLiteral("rotateNintyDeg");
    }
    dialog.photoBytes = m_capturedImage->jpeg().size();
    // The dialog's widget is kept in a QPointer, which turns null by itself when the dialog is
    // destroyed.
    dialog.onBuildContext = [self](QWidget* dialogContext) {
        if (self)
            self->m_realContext = dialogContext;
    };
    LoadingUtils::showLoadingDialog(this, dialog);
    LoggerUtil::logs(
        QStringLiteral("upload of photograph %1 of %2%3")
            .arg(m_args.currentFileCount)
            .arg(m_args.totalFileCount)
            .arg(last ? QString() : QStringLiteral(", the operator asked to turn it")));

    // Used for the run-end message only; the request below sends the name without the extension,
    // "P2" for the second photograph.
    const QString fileName = QStringLiteral("P%1.jpg").arg(m_args.currentFileCount);
    const RunEnd::Activity uploading(
        QStringLiteral("upload of ") + photographName(),
        QStringLiteral("%1 given up while it was uploaded as %2 under %3: whether the gateway "
                       "filed it is not known; %4")
            .arg(photographName(), fileName, m_args.lagerNumber,
                 last ? QStringLiteral("it was the last of the series")
                      : QStringLiteral("the series ends unfinished")));
    // Made before the co_await: GCC destroys a temporary made inside one twice.
    HttpBodyProgress onBodySent = [self](qint64 sent, qint64 total) {
        if (self)
            LoadingUtils::showProgress(self->m_realContext, sent, total);
    };
    // Stays empty if the request throws or returns no status. Both then differ from "200" and take
    // the ordinary failure path.
    QString statusCode;
    try {
        const std::optional<int> status = co_await provider->uploadImageDioProvider(
            m_capturedImage->jpeg(), m_args.lagerNumber,
            QStringLiteral("P") + QString::number(m_args.currentFileCount), std::move(onBodySent));
        statusCode = status ? QString::number(*status) : QString();
    } catch (const std::exception& error) {
        // No status to judge: a failed upload like any other.
        LoggerUtil::printException(error);
    }
    if (!self)
        co_return;
    // Cleared before the result is judged, so that m_weiter can send the photograph again after a
    // failure.
    m_uploading = false;
    // With the route gone only the dialog is left to close; a notice or a navigation would act on
    // a screen the operator has left.
    if (!Navigator::holdsRoute(this)) {
        LoadingDialog::hideLoadingDialog(m_realContext);
        co_return;
    }
    postImgBucketResHandling(statusCode, m_realContext);
}

QString IndustrialCameraFileUploadScreen::photographName() const {
    return QStringLiteral("photograph %1 of %2")
        .arg(m_args.currentFileCount)
        .arg(m_args.totalFileCount);
}

// Closes the dialog on either outcome before showing a notice. Only "200" counts as stored; even
// "201" is a failure here. The photograph is kept then, and the focus returns to m_weiter for
// another try.
void IndustrialCameraFileUploadScreen::postImgBucketResHandling(const QString& statusCode,
                                                                QWidget* realContext) {
    LoadingDialog::hideLoadingDialog(realContext);
    if (statusCode != QLatin1String("200")) {
        AlertUtil::showSnackBar(this, QStringLiteral("uploadFail"), NoticeArea::Tone::failure);
        m_weiter->setFocus();
        return;
    }
    // Reported before redirectToUser, which can lead to this screen's destruction and so to
    // screenLeft.
    m_series->photographStored(m_args);
    AlertUtil::showSnackBar(this, QStringLiteral("fileUploadSuccess"), NoticeArea::Tone::success);
    redirectToUser(m_args.totalFileCount, m_args.currentFileCount);
}

// Photograph 2 of 4 leads to a screen for number 3; 4 of 4 leads Home.
void IndustrialCameraFileUploadScreen::redirectToUser(int totalFileCount, int currentFileCount) {
    LoggerUtil::logs(QStringLiteral("Log totalFileCount  %1 currentFileCount %2")
                         .arg(totalFileCount)
                         .arg(currentFileCount));
    if (totalFileCount == currentFileCount) {
        _redirectToHome();
        return;
    }
    // A copy, because the destructor still reports m_args under this screen's own number. The
    // Lager number, user and total carry over unchanged.
    SingleFileUploadArgs next = m_args;
    next.currentFileCount = currentFileCount + 1;
    Navigator::of(this)->pushReplacementNamed(QStringLiteral("indusrtialCamera"), next);
}

void IndustrialCameraFileUploadScreen::_redirectToHome() {
    Navigator::of(this)->pushNamedAndRemoveUntil(QStringLiteral("Home"), m_args.userId);
}
