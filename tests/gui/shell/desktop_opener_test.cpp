// The desktop's opener, replaced on PATH by a script that exits as xdg-open does when it finds
// nothing to show the address with (3) or hands it on (0).

#include "app/common/desktop_opener.h"
#include "support/gui_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace veltrane;

namespace {

class FakeOpenerOnPath {
public:
    explicit FakeOpenerOnPath(int exitCode) : m_oldPath(qgetenv("PATH")) {
        QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit " + QByteArray::number(exitCode) + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", m_dir.path().toLocal8Bit() + ":" + m_oldPath);
    }
    ~FakeOpenerOnPath() { qputenv("PATH", m_oldPath); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

TEST(DesktopOpener, AnOpenerThatFindsNothingIsReportedAfterItStarted) {
    test::ensureApplication();
    for (const int exitCode : {3, 0}) {
        SCOPED_TRACE(exitCode);
        FakeOpenerOnPath opener(exitCode);
        QObject context;
        bool failed = false;
        EXPECT_TRUE(openWithDesktop(QUrl(QStringLiteral("https://example.invalid/")), &context, [&] { failed = true; }));
        if (exitCode != 0)
            EXPECT_TRUE(QTest::qWaitFor([&] { return failed; }, 5000));
        else {
            QTest::qWait(500);
            EXPECT_FALSE(failed);
        }
    }
}

}  // namespace
