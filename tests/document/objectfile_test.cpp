// The object file's names: the first free number of a kind's folder, then a unique name.
#include "document/objectfile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "support/tempdir.h"

namespace mapedit {
namespace {

TEST(ObjectFile, NewFileNamesTakeTheFirstFreeNumber) {
    test::TempDir dir;
    const QString humans = dir.path();
    EXPECT_EQ(ObjectFile::NewFileName(humans, u'h'), humans + "/h0001.inf");
    dir.write("h0001.inf", "");
    dir.write("h0003.inf", "");
    EXPECT_EQ(ObjectFile::NewFileName(humans, u'h'), humans + "/h0002.inf");
    // A backup keeps its number, and names differing in case only are taken.
    dir.write("h0002.bak", "");
    dir.write("H0004.INF", "");
    EXPECT_EQ(ObjectFile::NewFileName(humans, u'h'), humans + "/h0005.inf");
}

TEST(ObjectFile, AfterTheLastNumberAUniqueName) {
    test::TempDir dir;
    for (int n = 1; n <= 999; ++n) {
        QFile file(dir.file(QStringLiteral("i%1.inf").arg(n, 4, 10, QChar(u'0'))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString name = ObjectFile::NewFileName(dir.path(), u'i');
    ASSERT_TRUE(name.startsWith(dir.path() + "/i{")) << name.toStdString();
    ASSERT_TRUE(name.endsWith(".inf"));
    const QRegularExpression guid(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    EXPECT_TRUE(guid.match(name.mid(dir.path().size() + 2).chopped(4)).hasMatch())
        << name.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file("i1000.inf")));
}

}  // namespace
}  // namespace mapedit
