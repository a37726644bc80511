/*
 * Checks FileSeek against a small tree in a temp folder, with the search run through a helper. The
 * helper gathers every FoundFile signal sent while StartSearch runs and checks that the returned
 * count matches them. Each found file comes as a name and the folder it lies in, with a trailing
 * slash.
 */
#include "toolkit/fileseek.h"

#include <gtest/gtest.h>

#include <QFile>
#include <utility>
#include <vector>

#include "support/tempdir.h"

using namespace mapedit;
using test::TempDir;

namespace {

using Found = std::vector<std::pair<QString, QString>>;  // (FileName, Path)

Found search(const QString& folder, const QString& pattern, bool recurse) {
    FileSeek seek;
    Found found;
    // Matches are delivered as signals during StartSearch, so the vector is complete when it
    // returns.
    QObject::connect(&seek, &FileSeek::FoundFile, [&](const QString& name, const QString& path) {
        found.emplace_back(name, path);
    });
    const int count = seek.StartSearch(folder, pattern, recurse, 0);
    EXPECT_EQ(count, static_cast<int>(found.size()));
    return found;
}

}  // namespace

TEST(FileSeekTest, ReportsEveryMatchBeforeReturning) {
    TempDir dir;
    for (const char* name :
         {"b.INF", "A.inf", "x.txt", "sub/c.inf", "sub/deeper/d.Inf", "Sub2/e.inf", "sub/x.txt"}) {
        dir.write(name, "x");
    }
    // A link back to the top must not make the search endless.
    ASSERT_TRUE(QFile::link(dir.path(), dir.file("sub/loop")));
    const QString top = dir.path() + '/';

    // Names match without regard to case and are sorted the same way, so A.inf comes before b.INF.
    // A trailing slash on the folder changes nothing.
    EXPECT_EQ(search(dir.path(), "*.inf", false), Found({{"A.inf", top}, {"b.INF", top}}));
    EXPECT_EQ(search(top, "*.inf", false), Found({{"A.inf", top}, {"b.INF", top}}));
    // With recursion, top-level files come first, then each subfolder in name order; the looping
    // link adds nothing.
    EXPECT_EQ(search(dir.path(), "*.INF", true), Found({{"A.inf", top},
                                                        {"b.INF", top},
                                                        {"c.inf", top + "sub/"},
                                                        {"d.Inf", top + "sub/deeper/"},
                                                        {"e.inf", top + "Sub2/"}}));
    EXPECT_EQ(search(dir.path(), "?.txt", true), Found({{"x.txt", top}, {"x.txt", top + "sub/"}}));
    // A missing folder or a file given as the folder yields no matches.
    EXPECT_EQ(search(dir.file("missing"), "*", true), Found());
    EXPECT_EQ(search(dir.file("x.txt"), "*", true), Found());
}
