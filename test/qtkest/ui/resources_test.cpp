// The compiled-in images: the tree under ":/images/", stored uncompressed,
// each one readable as an image.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QResource>

TEST(EditorImages, SixtyOneUncompressedReadableImages)
{
    const QStringList names = QDir(QStringLiteral(":/images")).entryList(QDir::Files);
    EXPECT_EQ(names.size(), 61);
    for (const char* name : {"splash.png", "V_kest.ico", "cursor_rotate.png", "comment.png", "data95.png",
             "kestdoc.ico", "toolbar.png"}) {
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    }
    for (const QString& name : names) {
        const QString path = QStringLiteral(":/images/") + name;
        QResource resource(path);
        EXPECT_TRUE(resource.isValid()) << name.toStdString();
        EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression) << name.toStdString();
        EXPECT_FALSE(QImage(path).isNull()) << name.toStdString();
    }
    const QImage cursor(QStringLiteral(":/images/cursor_rotate.png"));
    EXPECT_GE(cursor.width(), 17);
    EXPECT_GE(cursor.height(), 17);
}
