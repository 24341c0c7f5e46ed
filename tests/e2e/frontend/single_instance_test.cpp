/*
 * Checks the lock-file guard against a second running copy: a claim fails while another is held,
 * is free again after the holder ends or is killed, and the default lock lies in the scratch
 * directory.
 */
#include <gtest/gtest.h>
#include <csignal>

#include "frontend_session.h"
#include "single_instance.h"
#include "support/child_process.h"
#include "support/polling.h"

namespace kelvado::e2e {
namespace {

using qt::SingleInstance;

TEST(SingleInstance, SecondCopyIsRefusedUntilTheFirstEnds) {
  const QString lock = QString::fromStdString(Scratch() / "kelvado.lock");
  auto first = std::make_unique<SingleInstance>(lock);
  EXPECT_TRUE(first->claimed());
  // The temporary is destroyed at the end of the statement and holds nothing afterwards.
  EXPECT_FALSE(SingleInstance(lock).claimed());
  first.reset();
  EXPECT_TRUE(SingleInstance(lock).claimed());
}

TEST(SingleInstance, CopyThatWasKilledHoldsNothing) {
  const std::string lock = Scratch() / "kelvado.lock";
  ChildProcess holder({"flock", lock, "sleep", "600"});
  // Waiting until flock holds the lock means the kill is not sent before the lock exists, which
  // would let the test pass without proving anything.
  ASSERT_TRUE(WaitUntil([&] { return !SingleInstance(QString::fromStdString(lock)).claimed(); }));
  holder.stop(SIGKILL);
  // flock's own child inherited the lock, and goes a moment after flock on a busy machine.
  EXPECT_TRUE(WaitUntil([&] { return SingleInstance(QString::fromStdString(lock)).claimed(); }));
}

TEST(SingleInstance, LockLivesInTheRuntimeDirectory) {
  EXPECT_EQ(SingleInstance::DefaultLockPath().toStdString(), Scratch() / "kelvado.lock");
}

}  // namespace
}  // namespace kelvado::e2e
