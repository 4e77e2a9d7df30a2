#pragma once

#include <QString>

// One photograph of a series: which one, out of how many, filed under which Lager number,
// for which user.
struct SingleFileUploadArgs {
    int currentFileCount = 1;
    int totalFileCount = 1;
    QString lagerNumber;
    QString userId;

    // The first photograph of a series.
    static SingleFileUploadArgs copyWith(const QString& lagerNumber, int fileCount,
                                         const QString& userId) {
        return {1, fileCount, lagerNumber, userId};
    }
};
