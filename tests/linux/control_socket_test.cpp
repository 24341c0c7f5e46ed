// The control channel's socket and its folder: only the operator's account reaches the keyer,
// and nothing another account put in the way is used or followed.
#include "ipc/control_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "unit/wave_fixture.h"

namespace kelvado {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// A runtime folder of its own for each test.
class ControlSocketTest : public ::testing::Test {
 protected:
  ControlSocketTest() { setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1); }
  std::string folder() const { return dir_.path() + "/kelvado"; }
  mode_t modeOf(const std::string& path) const {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & 07777;
  }

  test::ScopedWorkDir dir_;
};

TEST_F(ControlSocketTest, TheKeyerListensInAPrivateFolderAndItsCommandReachesIt) {
  EXPECT_NE(ConnectToControlSocket().error.find("not running"), std::string::npos);
  ControlSocket listening = ListenOnControlSocket();
  ASSERT_TRUE(listening.fd.valid()) << listening.error;
  EXPECT_EQ(ControlSocketPath(), folder() + "/control");
  EXPECT_EQ(modeOf(folder()), 0700u);
  EXPECT_EQ(modeOf(ControlSocketPath()), 0600u);
  ControlSocket client = ConnectToControlSocket();
  ASSERT_TRUE(client.fd.valid()) << client.error;
  EXPECT_TRUE(PeerIsThisUser(client.fd.get()));

  // A socket left by a keyer that was killed is taken over by the next one.
  listening.fd.reset();
  client.fd.reset();
  EXPECT_NE(ConnectToControlSocket().error.find("not running"), std::string::npos);
  ASSERT_TRUE(ListenOnControlSocket().fd.valid());
}

TEST_F(ControlSocketTest, AFolderOrSocketSomeoneElseCouldControlIsRefused) {
  const std::string elsewhere = dir_.path() + "/elsewhere";
  fs::create_directory(elsewhere);
  fs::create_directory_symlink(elsewhere, folder());
  EXPECT_NE(ListenOnControlSocket().error.find("is a link"), std::string::npos);
  EXPECT_NE(ConnectToControlSocket().error.find("is a link"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(elsewhere)) << "followed the link";
  fs::remove(folder());

  fs::create_directory(folder());
  ASSERT_EQ(chown(folder().c_str(), kNobody, kNobody), 0);
  EXPECT_NE(ListenOnControlSocket().error.find("another user"), std::string::npos);
  EXPECT_NE(ConnectToControlSocket().error.find("another user"), std::string::npos);
  ASSERT_EQ(chown(folder().c_str(), geteuid(), getegid()), 0);

  // One of ours left open to others is closed again before anything listens in it.
  chmod(folder().c_str(), 0777);
  EXPECT_NE(ConnectToControlSocket().error.find("open to other users"), std::string::npos);
  ASSERT_TRUE(ListenOnControlSocket().fd.valid());
  EXPECT_EQ(modeOf(folder()), 0700u);

  // Whatever else stands where the socket goes is left alone, never removed or opened.
  fs::remove(ControlSocketPath());
  test::WriteBytes(ControlSocketPath(), "not a socket");
  EXPECT_NE(ListenOnControlSocket().error.find("not the keyer's socket"), std::string::npos);
  EXPECT_EQ(test::ReadBytes(ControlSocketPath()), "not a socket") << "removed what it did not own";
  fs::remove(ControlSocketPath());
  ASSERT_EQ(mkfifo(ControlSocketPath().c_str(), 0600), 0);
  EXPECT_NE(ListenOnControlSocket().error.find("not the keyer's socket"), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(ControlSocketPath())) << "removed what it did not own";
}

}  // namespace
}  // namespace kelvado
