// The compiled-in images: the tree under ":/images/", stored uncompressed,
// each one readable as an image, and each as the project's tool draws it.
#include "test_machine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QImage>
#include <QResource>

TEST(EditorImages, SixtyOneUncompressedReadableImages)
{
    const QStringList names = QDir(QStringLiteral(":/images")).entryList(QDir::Files);
    // An exact count: adding or removing an image means changing it here and in the test of the
    // drawing tool.
    EXPECT_EQ(names.size(), 61);
    for (const char* name :
         {"splash.png", "V_kest.ico", "cursor_rotate.png", "comment.png", "data95.png", "kestdoc.ico", "toolbar.png"}) {
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    }
    for (const QString& name : names) {
        const QString path = QStringLiteral(":/images/") + name;
        QResource resource(path);
        EXPECT_TRUE(resource.isValid()) << name.toStdString();
        // Stored uncompressed, an image's bytes can be used in place, without unpacking.
        EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression) << name.toStdString();
        // Null when the file cannot be read or decoded; the .ico files need Qt's ICO plugin at run
        // time.
        EXPECT_FALSE(QImage(path).isNull()) << name.toStdString();
    }
    const QImage cursor(QStringLiteral(":/images/cursor_rotate.png"));
    EXPECT_GE(cursor.width(), 17);
    EXPECT_GE(cursor.height(), 17);
}

TEST(EditorImages, TheCommittedImagesAreTheToolsDrawing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess tool;
    tool.start(QStringLiteral(KEST_IMAGES_TOOL), {folder.path()});
    // Also false when the tool could not be started. The exit code and the folder's files count
    // only once it has finished.
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    const QDir committed(QStringLiteral(KEST_IMAGES_DIR));
    const QStringList drawn = QDir(folder.path()).entryList(QDir::Files);
    EXPECT_EQ(drawn.size(), 61);
    for (const QString& name : drawn) {
        // Both images are brought to the same layout of 4 bytes a pixel, the pixel size given to
        // the comparison below.
        const QImage fresh = QImage(QDir(folder.path()).filePath(name)).convertToFormat(QImage::Format_ARGB32);
        const QImage kept = QImage(committed.filePath(name)).convertToFormat(QImage::Format_ARGB32);
        // Checked before the sizes, since two null images would both be 0 by 0 and pass as equal.
        ASSERT_FALSE(fresh.isNull()) << name.toStdString();
        // A name missing among the committed images loads as a null image of size 0 by 0 and fails
        // here, before its pixels are read.
        ASSERT_EQ(fresh.size(), kept.size()) << name.toStdString();
        // Antialiased edges and gradients come out a level apart on another
        // processor.
        EXPECT_EQ(kest::testing::compare_pixels(fresh.constBits(), fresh.bytesPerLine(), kept.constBits(),
                      kept.bytesPerLine(), fresh.width(), fresh.height(), 4),
            "")
            << name.toStdString();
    }
}
