#include "core/instance_lock.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>

namespace {

// The other process of the instance lock tests: takes the lock of the database named by the
// variable, tells the outcome on its output and waits until it is killed.
int holdInstanceLock(const QString& databasePath)
{
    core::InstanceLock lock(databasePath);
    std::printf("%d\n", static_cast<int>(lock.tryLock()));
    std::fflush(stdout);
    for (int i = 0; i < 600; ++i)
        QThread::msleep(100);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (const QByteArray held = qgetenv("QZ_TEST_HOLD_INSTANCE_LOCK"); !held.isEmpty())
        return holdInstanceLock(QString::fromLocal8Bit(held));
    testing_support::useTemporaryHome();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
