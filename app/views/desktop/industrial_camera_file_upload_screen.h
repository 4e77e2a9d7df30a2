#pragma once

#include "core/capture/captured_photo.h"
#include "core/wrapper/single_file_upload_args.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class ButtonComponentDesktop;
class CaptureTile;
class GetCameraProvider;
class IconButtonComponent;
class PhotoPreview;
class PhotoSeries;
class QStackedWidget;
class TextComponent;
class TopBar;

// One photograph of a series: captured through the local capture service, checked in the
// preview and uploaded under the article's Lager number. The next photograph replaces this
// screen; after the last one "Home" becomes the only route.
class IndustrialCameraFileUploadScreen : public QWidget {
    Q_OBJECT
public:
    explicit IndustrialCameraFileUploadScreen(const SingleFileUploadArgs& args,
                                              QWidget* parent = nullptr);
    ~IndustrialCameraFileUploadScreen() override;

    const SingleFileUploadArgs& args() const { return m_args; }
    // The photograph last captured, if any.
    const std::optional<CapturedPhoto>& capturedImage() const { return m_capturedImage; }

    TopBar* titleBar() const { return m_titleBar; }
    CaptureTile* captureTile() const { return m_captureTile; }
    PhotoPreview* preview() const { return m_preview; }
    TextComponent* turnInstruction() const { return m_turnInstruction; }
    TextComponent* seriesPlace() const { return m_seriesPlace; }
    TextComponent* lagerLabel() const { return m_lagerLabel; }
    TextComponent* lagerNumber() const { return m_lagerNumber; }
    IconButtonComponent* wholePhotoButton() const { return m_wholePhoto; }
    ButtonComponentDesktop* retakeButton() const { return m_retake; }
    ButtonComponentDesktop* weiterButton() const { return m_weiter; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void initState();
    QCoro::Task<> getImageFromPythonCamera();
    QCoro::Task<> upload();
    // "photograph N of M", as the log names it.
    QString photographName() const;
    void postImgBucketResHandling(const QString& statusCode, QWidget* realContext);
    void redirectToUser(int totalFileCount, int currentFileCount);
    void _redirectToHome();
    void setCapturedImage(CapturedPhoto photo);
    void showWholePhoto();
    void updateSizes();
    QCoro::Task<> refreshPreview();

    SingleFileUploadArgs m_args;
    GetCameraProvider* _getCameraProvider = nullptr;
    // The program's: it outlives the state holders, which may go before this screen.
    PhotoSeries* m_series = nullptr;
    std::optional<CapturedPhoto> m_capturedImage;
    // Capture answers are numbered as they arrive; the picture shown is from the latest one.
    quint64 m_answersArrived = 0;
    quint64 m_answerShown = 0;
    bool m_uploading = false;
    bool m_refreshingPreview = false;
    bool m_focusPlaced = false;
    QPointer<QWidget> m_realContext;

    TopBar* m_titleBar;
    TextComponent* m_header;
    TextComponent* m_turnInstruction;
    TextComponent* m_seriesPlace;
    TextComponent* m_lagerLabel;
    TextComponent* m_lagerNumber;
    QStackedWidget* m_pictureArea;
    CaptureTile* m_captureTile;
    PhotoPreview* m_preview;
    IconButtonComponent* m_wholePhoto;
    ButtonComponentDesktop* m_retake;
    ButtonComponentDesktop* m_weiter;
};
