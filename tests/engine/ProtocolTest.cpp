// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs are plain files only: nothing a file says, and no special path, reaches the network.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <fstream>

#include "tests/engine/EngineTestSupport.h"
#include "engine/probe/MediaProbe.h"
#include "engine/ffmpeg/OpenInput.h"
#include "engine/cut/Transcoder.h"

namespace {

// A local listener that tells whether anyone connected to it.
class Listener {
public:
    // The zeroed address asks for port 0, so the kernel picks a free port and parallel runs do not
    // collide; getsockname then reads back which one it was.
    Listener() {
        // Non-blocking, so that accept in contacted() returns -1 at once when nobody connected
        // instead of hanging the test.
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(listen(fd_, 8), 0);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~Listener() { close(fd_); }
    int port() const { return port_; }
    // The kernel completes connections into the backlog without an accept, so asking after the run
    // still finds them. Each call takes one waiting connection off the queue, so ask once per
    // test.
    bool contacted() const {
        int client = accept(fd_, nullptr, nullptr);
        if (client >= 0)
            close(client);
        return client >= 0;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// An HLS playlist under an MP3 name, whose single segment lies on the listener's port: a reader
// that went by the content would fetch it and be noticed.
std::string writePlaylist(const ScratchDir& dir, int port) {
    const std::string path = dir.path("playlist.mp3");
    std::ofstream(path) << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXT-X-MEDIA-SEQUENCE:0\n"
                        << "#EXTINF:10.0,\nhttp://127.0.0.1:" << port << "/segment0.mp3\n#EXT-X-ENDLIST\n";
    return path;
}

} // namespace

TEST(FileOnlyInputs, PlaylistNamedMp3IsRefusedWithoutContactingItsServer) {
    Listener server;
    ScratchDir dir;
    const std::string playlist = writePlaylist(dir, server.port());
    ConversionContext* ctx = conversionContext();

    ctx->probePath = playlist;
    EXPECT_LT(probeMedia(ctx), 0);

    for (bool reEncode : {false, true}) {
        EngineJob plan{.inputs = {playlist}, .output = dir.path("cut.mp3"), .reEncode = reEncode, .spanSeconds = 5};
        fillContext(ctx, plan);
        runConversion(ctx);
        EXPECT_EQ(statusesOf(ctx, 1), std::vector<int>{kStatusFailed}) << "reEncode " << reEncode;
        EXPECT_EQ(ctx->currentIndex.load(), 0);
    }
    // Asked last, so one check covers the probe, the copying run and the re-encoding run.
    EXPECT_FALSE(server.contacted());
}

TEST(FileOnlyInputs, NetworkAndConcatPathsAreNotOpened) {
    Listener server;
    const std::string cbr = mediaFile("cbr.mp3");
    // The concat and subfile entries wrap a file that exists, so their refusal comes from the
    // protocol prefix and not from a missing file.
    const std::string urls[] = {"http://127.0.0.1:" + std::to_string(server.port()) + "/a.mp3",
                                "tcp://127.0.0.1:" + std::to_string(server.port()), "concat:" + cbr + "|" + cbr,
                                "subfile,,start,0,end,0,,:" + cbr};
    for (const std::string& url : urls) {
        ff::OpenedInput opened = ff::openInput(url);
        EXPECT_EQ(opened.format, nullptr) << url;
        EXPECT_LT(opened.error, 0) << url;
        EXPECT_FALSE(ff::errorText(opened.error).empty());
    }
    EXPECT_FALSE(server.contacted());
    // The counter-check: the same file opens by its plain path.
    EXPECT_NE(ff::openInput(cbr).format, nullptr);
}
