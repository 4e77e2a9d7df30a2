#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Pictures decoded and fitted to their box on the thread pool ahead of the screen that shows
// them, so that building the screen need not wait for the decoder. Used on the GUI thread.
class PrecachedImages {
public:
    // Starts decoding |file| to fit |box|, keeping its aspect ratio.
    static void precache(const QString& file, QSize box);
    // |file| fitted to |box|: the precached picture, waiting for it if need be, else decoded
    // now. A null image when the file cannot be decoded.
    static QImage fitted(const QString& file, QSize box);
};
