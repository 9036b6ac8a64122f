// The browser view's requests: who may ask, what a bad request gets, and that none of it stops
// the game.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "app/view_server.h"
#include "tests/unit/view_fixture.h"

namespace gb {
namespace {

// Checks the browser view's request handling at two levels: directly through the fixture's api
// object, and over real HTTP against a ViewServer on loopback. An accepted request is only queued;
// it is played when the test advances the game, so the tests post first, advance, and then look at
// the session, the store or the broadcast. Refusals are judged by their status and by a fragment
// of the reply. The last test sends a seeded random mix of requests with frames in between.
struct Refusal {
  const char* what;
  const char* path;
  const char* type;
  // Owned, unlike the literals around it, because the oversized case builds its body at run time.
  std::string body;
  int status;
  const char* says;
};

TEST(ViewApi, BadRequestsAreRefusedWithWhyAndQueueNothing) {
  // The text of the last case is 4 MiB plus one byte, 4194305 characters, so it is over the limit
  // whether or not the JSON around it is counted.
  const std::vector<Refusal> cases = {
      {"unknown command", "/api/command", "application/json", R"({"line":"tapp Handle.play"})", 400,
       "unknown command 'tapp'"},
      {"malformed JSON", "/api/command", "application/json", R"({"line":"frames 1")", 400,
       "malformed JSON"},
      {"not an object", "/api/command", "application/json", R"(["frames 1"])", 400, "JSON object"},
      {"no line", "/api/command", "application/json", R"({"text":"frames 1"})", 400, "expected {"},
      {"two lines in one", "/api/command", "application/json", R"({"line":"frames 1\nquit"})", 400,
       "one command, on one line"},
      {"blank line", "/api/command", "application/json", R"({"line":"  # nothing"})", 400,
       "no command"},
      {"form body", "/api/command", "application/x-www-form-urlencoded", "line=frames+1", 415,
       "must be JSON"},
      {"unknown action", "/api/control", "application/json", R"({"action":"quit"})", 400,
       "unknown action 'quit'"},
      {"speed out of range", "/api/control", "application/json",
       R"({"action":"speed","value":1e9})", 400, "speed takes"},
      {"malformed script", "/api/script", "application/json", R"({"text":"frames 1\nfly away"})",
       400, "malformed lines"},
      {"empty script", "/api/script", "application/json", R"({"text":"# only a comment"})", 400,
       "no command"},
      {"unknown endpoint", "/api/other", "application/json", "{}", 404, "no such"},
      {"script over 4 MiB", "/api/script", "application/json",
       R"({"text":")" + std::string(4 * 1024 * 1024 + 1, '#') + R"("})", 413, "larger than 4 MiB"},
  };
  ViewFixture f;
  for (const Refusal& c : cases) {
    const ViewReply r = f.api.post(c.path, c.type, c.body);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_NE(r.body.find(c.says), std::string::npos) << c.what << ": " << r.body;
  }
  // One fixture serves all the cases, so this catches a leftover from any of them, such as the
  // valid "frames 1" that precedes the bad line of the malformed script.
  EXPECT_TRUE(f.queue.take_all().empty());
}

TEST(ViewApi, OnlyTheServedAddressMayAsk) {
  ViewFixture f;
  const std::optional<std::string> none;
  // An empty result lets the request through. A missing Origin is accepted, since clients other
  // than web pages often send none; the Host is still checked.
  EXPECT_FALSE(f.api.refuse_foreign("127.0.0.1:8719", none));
  EXPECT_FALSE(f.api.refuse_foreign("localhost:8719", std::string("http://localhost:8719")));
  EXPECT_FALSE(f.api.refuse_foreign("127.0.0.1:8719", std::string("http://127.0.0.1:8719")));
  // Another site's page, a rebound name, another port, another scheme.
  for (const auto& [host, origin] : std::vector<std::pair<std::string, std::optional<std::string>>>{
           {"127.0.0.1:8719", "http://evil.example"},
           {"evil.example:8719", none},
           {"127.0.0.1:8720", none},
           {"127.0.0.1:8719", "http://127.0.0.1:8720"},
           {"127.0.0.1:8719", "https://127.0.0.1:8719"},
           {"127.0.0.1:8719", "null"},
       }) {
    // The text "null" is a real Origin value, which browsers send for pages with an opaque origin
    // such as sandboxed frames. It must be refused, unlike an absent header.
    const std::optional<ViewReply> r = f.api.refuse_foreign(host, origin);
    ASSERT_TRUE(r) << host << " " << origin.value_or("-");
    EXPECT_EQ(r->status, 403);
  }
}

TEST(ViewApi, AScriptIsQueuedWholeAndPlayedInOrder) {
  ViewFixture f;
  const ViewReply r = f.api.post(
      "/api/script", "application/json",
      nlohmann::json{{"text",
                      "set stored CurrentLevel 3  # prepares\ntap Handle.play\n"
                      "wait until scene Loading_Char within 1\nexpect scene Loading_Char\n"}}
          .dump());
  ASSERT_EQ(r.status, 202) << r.body;
  // Four lines give four commands; the trailing comment on the first is not counted.
  EXPECT_NE(r.body.find(R"("queued":4)"), std::string::npos);
  // The wait line holds back the expect after it until the scene has changed, and five frames are
  // enough for the whole script.
  f.game.advance(5);
  EXPECT_EQ(f.session.engine().active_scene(), "Loading_Char");
  EXPECT_EQ(f.store.find("CurrentLevel"), 3);
}

TEST(ViewApi, ACommandGoesThroughTheSessionPath) {
  ViewFixture f;
  // Subscribed before the command is sent, so that this tab is already watching when the frame
  // produces its update.
  const std::optional<std::uint64_t> tab = f.broadcast.subscribe();
  ASSERT_EQ(f.command("tap Handle.play").status, 202);
  f.game.advance(1);
  EXPECT_EQ(f.session.engine().active_scene(), "Loading_Char");
  // A zero timeout is enough: advance ran on this thread, so the update must already be there.
  const std::optional<std::string> whole = f.broadcast.next(*tab, std::chrono::milliseconds(0));
  ASSERT_TRUE(whole);
  const nlohmann::json log = nlohmann::json::parse(*whole)["log"];
  // The log may hold other entries besides the command's own, so it is searched by kind and text
  // instead of by position.
  const auto result = std::find_if(log.begin(), log.end(), [](const nlohmann::json& e) {
    return e["k"] == "cmd" && e["x"] == "tap Handle.play";
  });
  ASSERT_NE(result, log.end()) << log.dump();
  EXPECT_EQ((*result)["status"], "ok");
  EXPECT_EQ((*result)["id"], 1);
}

// The server on a free loopback port, in this process.
class ViewServerTest : public ::testing::Test {
 protected:
  // Port 0 lets the system choose a free one. The client reads server.port() before start() is
  // called, so the port has to be known once the server is constructed.
  ViewServerTest()
      : server({"127.0.0.1", 0, 1 << 20}, f.queue, f.broadcast, f.game),
        client("127.0.0.1", server.port()) {
    server.start();
  }
  // Stops the server before any member is destroyed, so no request is still using the fixture's
  // queue, broadcast or game while they go away.
  ~ViewServerTest() override { server.stop(); }

  // The result is empty when no response arrived at all, so callers assert it before reading the
  // status.
  httplib::Result post(const std::string& body, httplib::Headers headers = {}) {
    return client.Post("/api/command", headers, body, "application/json");
  }

  // The declaration order matters: the server takes references into the fixture and the client
  // needs the server's port, and members are initialised in this order.
  ViewFixture f;
  ViewServer server;
  httplib::Client client;
};

TEST_F(ViewServerTest, RefusalsOverHttpLeaveTheGameRunning) {
  const auto huge = post(R"({"line":")" + std::string(2 << 20, 'x') + R"("})");
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->status, 413);
  // A chunked body has no length to hold to the limit: refused, unplayed, and the refusal
  // still reaches a client that sends its body in many pieces.
  const auto send_chunked = [this](std::size_t pieces) {
    // A content provider given without a length makes the client send the body chunked.
    return client.Post(
        "/api/command",
        [pieces, sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
          // The first piece is a complete command and the rest is whitespace, which JSON allows
          // after a value, so the body is never malformed. Fifteen pieces come to 19 + 14 x 65536
          // = 917523 bytes, under the 1 MiB given to the server, so size is no reason to refuse it
          // either.
          const std::string body =
              sent == 0 ? R"({"line":"frames 5"})" : std::string(64 << 10, ' ');
          sink.write(body.data(), body.size());
          if (++sent == pieces) sink.done();
          return true;
        },
        "application/json");
  };
  for (const std::size_t pieces : {1u, 15u}) {
    const auto chunked = send_chunked(pieces);
    ASSERT_TRUE(chunked) << pieces << " pieces: " << httplib::to_string(chunked.error());
    EXPECT_EQ(chunked->status, 411) << pieces << " pieces";
  }
  const auto foreign = post(R"({"line":"kill 1"})", {{"Origin", "http://evil.example"}});
  ASSERT_TRUE(foreign);
  EXPECT_EQ(foreign->status, 403);
  EXPECT_NE(foreign->body.find("another site"), std::string::npos);
  const auto malformed = post("{");
  ASSERT_TRUE(malformed);
  EXPECT_EQ(malformed->status, 400);
  const auto nothing = client.Get("/etc/passwd");
  ASSERT_TRUE(nothing);
  EXPECT_EQ(nothing->status, 404);

  const auto good = post(R"({"line":"frames 3"})");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->status, 202);
  f.game.advance(3);
  EXPECT_EQ(f.session.frames_run(), 3u);
}

TEST_F(ViewServerTest, ThePageAndItsStream) {
  const auto page = client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("<svg id=\"screen\""), std::string::npos);
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("connect-src 'self'"),
            std::string::npos);

  std::string first;
  // The event stream keeps its request open, so it needs its own thread while this one advances
  // the game. `first` is written there and read here only after the join.
  std::thread tab([&] {
    client.Get("/events", [&](const char* data, std::size_t size) {
      first.append(data, size);
      // A blank line ends an event. The accumulated text is searched because one event may arrive
      // in several pieces; returning false then ends the request.
      return first.find("\n\n") == std::string::npos;  // one event is enough
    });
  });
  // The update goes out once the tab watches.
  for (int i = 0; i < 100'000 && f.broadcast.tabs() == 0; ++i) std::this_thread::yield();
  ASSERT_EQ(f.broadcast.tabs(), 1u);
  f.game.advance(1);
  tab.join();
  EXPECT_TRUE(first.starts_with(R"(data: {"whole":true,"set":{)")) << first.substr(0, 80);
  EXPECT_NE(first.find(R"("scene":"MainMenu")"), std::string::npos);
}

TEST(ViewServer, APortInUseIsNamed) {
  ViewFixture f;
  ViewServer first({"127.0.0.1", 0}, f.queue, f.broadcast, f.game);
  try {
    // Construction alone must fail: neither server is started, and first.port() is the real port
    // chosen for the 0 above.
    ViewServer second({"127.0.0.1", first.port()}, f.queue, f.broadcast, f.game);
    FAIL() << "a second server bound the same port";
  } catch (const ViewServerError& e) {
    EXPECT_NE(std::string(e.what()).find("127.0.0.1:" + std::to_string(first.port())),
              std::string::npos);
    EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos);
  }
}

TEST(ViewServer, LoopbackAddresses) {
  EXPECT_TRUE(is_loopback("127.0.0.1"));
  EXPECT_TRUE(is_loopback("127.8.0.1"));
  EXPECT_TRUE(is_loopback("::1"));
  EXPECT_TRUE(is_loopback("localhost"));
  EXPECT_FALSE(is_loopback("0.0.0.0"));
  EXPECT_FALSE(is_loopback("192.168.1.4"));
  // A host name can begin with a loopback address, so comparing prefixes would not do.
  EXPECT_FALSE(is_loopback("127.0.0.1.example"));
}

// Random requests, well-formed and not, with frames between them. The suite runs a short
// version; GEARBOTS_VIEW_FUZZ_SECONDS=60 runs it for a minute.
TEST(ViewFuzz, ARandomStreamOfRequestsCrashesNothing) {
  const char* seconds_setting = std::getenv("GEARBOTS_VIEW_FUZZ_SECONDS");
  const double seconds = seconds_setting != nullptr ? std::atof(seconds_setting) : 0;
  ViewFixture f;
  // The fixed seed repeats the same requests on each run of a build, so a failure can be
  // reproduced.
  std::mt19937 random(19);
  const std::vector<std::string> words = {
      "1",         "0",       "-1",           "1e308",
      "nan",       "$hero.x", "$kill",        "\"a b\"",
      "\"",        "\\",      "\xff\xfe",     "all",
      "within",    "by",      "Handle.play",  "vGameController.Continue",
      "MainScene", "banner",  "interstitial", "2",
      "0.05",      "250ms",   "4h",           "hero",
      "on",        "off",     "Score",        "Level1",
      "jump",      "stored",  "shown",        "Canvas",
      "#",         "fill",    "nofill",       "error",
      "latency",   "x"};
  std::vector<std::string> heads;
  // The keywords come from the command table itself, so a newly added command is covered without
  // touching this test.
  for (const Form& form : command_forms()) heads.emplace_back(form.keywords);
  const auto pick = [&](const auto& list) { return list[random() % list.size()]; };
  const auto line = [&] {
    std::string out = pick(heads);
    for (std::uint32_t n = random() % 5; n > 0; --n) out += " " + pick(words);
    return out;
  };
  const auto body = [&]() -> std::pair<std::string, std::string> {
    switch (random() % 6) {
      case 0:
        return {"/api/control",
                nlohmann::json{
                    {"action", pick(std::vector<std::string>{"pause", "resume", "step", "speed",
                                                             "record-start", "record-stop", "?"})},
                    {"value", int(random() % 200) - 50}}
                    .dump()};
      case 1:
        // The word list contains bytes that are not valid UTF-8, on which dump throws by default;
        // the replace handler substitutes them. The first three arguments are the defaults,
        // spelled out to reach the fourth.
        return {"/api/script", nlohmann::json{{"text", line() + "\n" + line()}}.dump(
                                   -1, ' ', false, nlohmann::json::error_handler_t::replace)};
      case 2: {
        std::string junk = line();
        // Sent as a raw command line with one byte overwritten and no JSON around it. The modulo
        // needs a non-empty line, which the leading keyword provides.
        junk[random() % junk.size()] = static_cast<char>(random());
        return {"/api/command", junk};
      }
      // Takes three of the six draws, so about half of the requests are wrapped commands.
      default:
        return {"/api/command", nlohmann::json{{"line", line()}}.dump(
                                    -1, ' ', false, nlohmann::json::error_handler_t::replace)};
    }
  };
  std::ignore = f.broadcast.subscribe();  // updates are built as for a watching tab
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int requests = 0;
  // Both conditions are tested after each round of 100. With no duration set the deadline has
  // already passed, and the loop ends after 30 rounds, at 3000 requests.
  do {
    for (int i = 0; i < 100; ++i, ++requests) {
      const auto [path, text] = body();
      const ViewReply r = f.api.post(path, "application/json", text);
      // The paths all exist, the type is JSON and the bodies are short, so 404, 413 and 415 have
      // no cause here.
      ASSERT_TRUE(r.status == 202 || r.status == 400 || r.status == 503) << text;
      // Zero to three frames, so requests sometimes pile up before the game gets to run.
      f.game.advance(random() % 4);
    }
  } while (std::chrono::steady_clock::now() < until || requests < 3000);
  EXPECT_GT(f.session.frames_run(), 0u);
}

}  // namespace
}  // namespace gb
