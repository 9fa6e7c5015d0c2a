// The application object: deferred work around initializeComplete, the one
// instance, and the idle heartbeat.
#include "KestApplication.h"

#include "kest_testing.h"

#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

using mvo::kest::KestApplication;

TEST(KestApplication, DeferredActionsRunOnceInOrderAfterTheFlagIsSet)
{
    KestApplication app;
    std::vector<std::string> ran;
    EXPECT_FALSE(KestApplication::isInitialized());
    app.runAfterInit([&] { ran.push_back(std::string("first:") + (KestApplication::isInitialized() ? "1" : "0")); });
    app.runAfterInit([&] { ran.push_back("second"); });
    EXPECT_TRUE(ran.empty());

    emit app.initializeComplete();
    EXPECT_EQ(ran, (std::vector<std::string>{"first:1", "second"}));
    EXPECT_TRUE(KestApplication::isInitialized());

    // Later work runs inside the call; earlier work does not run again.
    app.runAfterInit([&] { ran.push_back("late"); });
    EXPECT_EQ(ran, (std::vector<std::string>{"first:1", "second", "late"}));
}

TEST(KestApplication, EmptyDeferredActionFailsWhenDue)
{
    KestApplication app;
    emit app.initializeComplete();
    EXPECT_THROW(app.runAfterInit(std::function<void()>()), std::bad_function_call);
}

TEST(KestApplication, OneInstanceAtATime)
{
    EXPECT_EQ(kestApp, nullptr);
    {
        KestApplication first;
        EXPECT_EQ(kestApp, &first);
        EXPECT_STREQ(first.metaObject()->className(), "mvo::kest::KestApplication");

        kest::testing::ScopedExceptionMode exceptions;
        try {
            KestApplication second;
            ADD_FAILURE() << "a second instance was made";
        } catch (const os::dialogs::AssertException& e) {
            EXPECT_NE(std::string(e.what()).find("Only one instances of KestApplication may be instantiated!"),
                      std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(kestApp, nullptr);
    // Gone, a new one may be made.
    KestApplication again;
    EXPECT_EQ(kestApp, &again);
    EXPECT_FALSE(KestApplication::isInitialized());
}

TEST(KestApplication, IdleTicksEveryFiveMilliseconds)
{
    KestApplication app;
    QSignalSpy idle(&app, &KestApplication::onIdle);
    QElapsedTimer clock;
    clock.start();
    // A busy machine delivers the ticks late, never early: wait for twenty
    // of them (about 100 ms on an idle machine) and check that they never
    // came more often than every five milliseconds.
    while (idle.count() < 20 && clock.elapsed() < 30000) {
        QTest::qWait(10);
    }
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(idle.count(), 20);
    EXPECT_LE(idle.count(), elapsed / 5 + 2);
}
