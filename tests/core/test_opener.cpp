#include "FakeOpener.h"
#include "ProgramFolderFixture.h"
#include "core/Seams.h"

#include <QFile>
#include <QUrl>

namespace {

class RealOpener : public ProgramFolderFixture {};

TEST_F(RealOpener, OnlyAnOpenerThatTookTheFileOrAddressHasOpenedIt) {
    writeFile(QStringLiteral("合同 A&B.doc"), "doc");
    const QString document = file(QStringLiteral("合同 A&B.doc"));
    const QString address = QStringLiteral("http://127.0.0.1:8080/Help/index.html?a=1&b=2");
    const struct {
        const char* name;
        FakeOpener::Behaviour behaviour;
        bool opened;
    } cases[] = {
        {"exits 0", FakeOpener::Opens, true},
        {"exits 3: nothing takes it", FakeOpener::FindsNothing, false},
        {"still running after the wait", FakeOpener::KeepsRunning, true},
        {"no opener to start", FakeOpener::Missing, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOpener opener(c.behaviour);
        EXPECT_EQ(Seams::launcher().openDocument(document), c.opened);
        EXPECT_EQ(Seams::launcher().openUrl(QUrl(address)), c.opened);
        const QStringList handed =
            c.behaviour == FakeOpener::Missing ? QStringList() : QStringList{document, address};
        EXPECT_EQ(opener.handed(), handed);
    }
}

TEST_F(RealOpener, WhatIsNoFileOrNoWebAddressIsNotHandedOver) {
    FakeOpener opener(FakeOpener::Opens);
    EXPECT_FALSE(Seams::launcher().openDocument(file(QStringLiteral("missing.doc"))));
    EXPECT_FALSE(Seams::launcher().openUrl(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_TRUE(opener.handed().isEmpty());
}

} // namespace
