#include "core/nowplaying/NowPlayingPublisher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include "core/main/RadioFixture.h"

namespace velvane {
namespace {

constexpr const char* kStream = "http://source:secret@127.0.0.1:8000/live";
constexpr const char* kStreamShown = "http://127.0.0.1:8000/live";
constexpr const char* kHook = "http://127.0.0.1:9000/hook";

class NowPlayingPublisherTest : public RadioFixture {
 protected:
  // The program started again with every output on: now.txt (with the next artist in its
  // template) in the temporary folder, the stream server and the web hook.
  void StartWithOutputs(bool bAutoPlay) {
    Start([&](Settings& settings) {
      settings.strNowPlayingFile = m_dir.Folder() + "now.txt";
      settings.strNowPlayingTemplate = "%artist% - %title% / %next_artist%";
      settings.strStreamServer = kStream;
      settings.strWebHook = kHook;
      settings.nPlayMode = bAutoPlay ? 1 : 0;
    });
  }
  // The text file once every output has been told the latest state.
  std::string Told(const std::string& strFile = "now.txt") {
    m_radio.Publisher().WaitIdle();
    return m_dir.Read(strFile);
  }
  void Settle() { m_radio.Publisher().WaitIdle(); }
  // The requests that went to addresses starting with `strPrefix`, without it.
  std::vector<std::string> RequestsTo(const std::string& strPrefix) {
    std::vector<std::string> result;
    for (const std::string& strRequest : m_http.Requests()) {
      if (strRequest.rfind(strPrefix, 0) == 0) {
        result.push_back(strRequest.substr(strPrefix.size()));
      }
    }
    return result;
  }
  std::vector<std::string> Songs() {
    return RequestsTo(std::string("GET http://source:secret@127.0.0.1:8000/admin/metadata?") +
                      "mount=%2Flive&mode=updinfo&charset=UTF-8&song=");
  }
  std::vector<std::string> ErrorLogLines() {
    std::vector<std::string> lines;
    std::istringstream log(m_dir.Exists("db/errorlog.txt") ? m_dir.Read("db/errorlog.txt") : "");
    for (std::string strLine; std::getline(log, strLine);) {
      lines.push_back(strLine);
    }
    std::sort(lines.begin(), lines.end());  // the outputs write from threads of their own
    return lines;
  }
};

TEST_F(NowPlayingPublisherTest, TellsStartsByHandAndByAutoPlayNextTracksAndBothKindsOfStop) {
  StartWithOutputs(true);
  AddTrack(1, 1, "A", "TA", 15000);
  AddTrack(1, 2, "B", "TB", 20000);
  AddTrack(1, 3, "C", "TC", 30000);
  Queue(1, 1);
  EXPECT_EQ(Told(), "");  // written at start-up, so no title of an earlier run stays
  EXPECT_EQ(Told("nowplaying.json"), NowPlayingJson(NowPlaying{}));

  const struct {
    const char* pszWhat;
    std::function<void()> act;
    const char* pszTold;
  } steps[] = {
      {"started by hand", [&] { Play().OnPlayNextTrack(); }, "A - TA / "},
      {"next track queued",
       [&] {
         Queue(1, 2);
         Tick();
       },
       "A - TA / B"},
      {"Auto Play", [&] { TickUntil([&] { return m_mci.IsOpen("Track2"); }); }, "B - TB / "},
      {"end of the queue", [&] { TickUntil([&] { return Play().DecksInUse() == 0; }); }, ""},
      {"started again",
       [&] {
         Queue(1, 3);
         Play().OnPlayNextTrack();
       },
       "C - TC / "},
      {"Stop All Tracks", [&] { Play().OnStopAllTracks(); }, ""},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.pszWhat);
    step.act();
    EXPECT_EQ(Told(), step.pszTold);
  }
  // The stream server hears titles only, each change once; the web hook hears every change.
  EXPECT_EQ(Songs(), (std::vector<std::string>{"A%20-%20TA", "B%20-%20TB", "", "C%20-%20TC", ""}));
  const std::vector<std::string> posts = RequestsTo(std::string("POST ") + kHook + " ");
  ASSERT_EQ(posts.size(), 6u);
  EXPECT_NE(posts[1].find("\"length_ms\":15000,\"next\":{\"artist\":\"B\""), std::string::npos);
  EXPECT_EQ(posts[5], NowPlayingJson(NowPlaying{}));
  EXPECT_EQ(ErrorLogLines(), std::vector<std::string>{});
}

TEST_F(NowPlayingPublisherTest, ASettingsChangeWhilePlayingTellsANewOutputAtOnce) {
  StartWithOutputs(false);
  QueueTracks({60000, 60000});
  Play().OnPlayNextTrack();
  EXPECT_EQ(Told(), "A - TA / B");

  AdminFields fields = FillAdminFields(m_radio.GetSettings());
  fields.strNowPlayingFile = m_dir.Folder() + "other.txt";
  fields.strNowPlayingTemplate = "";  // the default
  fields.strWebHook = "";
  ASSERT_TRUE(m_radio.OnAdminSaveAndExit(fields));
  EXPECT_EQ(Told("other.txt"), "A - TA");
  Play().OnStopAllTracks();
  EXPECT_EQ(Told("other.txt"), "");
  EXPECT_EQ(m_dir.Read("now.txt"), "A - TA / B");  // let go, and left as it was
  // The stream server's setting did not change: it goes on without being told again.
  EXPECT_EQ(Songs(), (std::vector<std::string>{"A%20-%20TA", ""}));
  EXPECT_EQ(RequestsTo(std::string("POST ") + kHook).size(), 1u);
}

TEST_F(NowPlayingPublisherTest, ADeadServerHoldsUpNoTickAndIsToldOnlyTheLatestOnceItAnswers) {
  StartWithOutputs(true);
  QueueTracks({15000, 20000, 20000});
  m_http.Hold();
  Play().OnPlayNextTrack();
  ASSERT_TRUE(m_http.WaitUntilHeld(2));  // the stream server's and the web hook's
  ASSERT_TRUE(TickUntil([&] { return m_mci.IsOpen("Track2"); }));
  EXPECT_EQ(m_mci.DeckOf("Track1").nPosition, 13100);  // the change came on time
  Play().OnStopAllTracks();
  Play().OnPlayNextTrack();
  EXPECT_EQ(Display().queue.strNowArtist, "C");
  EXPECT_TRUE(m_http.Holding());  // the first title is still on its way

  m_http.Release();
  EXPECT_EQ(Told(), "C - TC / ");
  EXPECT_EQ(Songs(), (std::vector<std::string>{"A%20-%20TA", "C%20-%20TC"}));
}

TEST_F(NowPlayingPublisherTest, AFailingOutputLogsOnceWhenItStopsAndOnceWhenItWorksAgain) {
  StartWithOutputs(false);
  m_http.Answer("http://source:", {true, 401, "Authentication Required", {}});
  m_http.Answer(kHook, {false, 0, {}, "Connection refused"});
  AdminFields fields = FillAdminFields(m_radio.GetSettings());
  fields.strNowPlayingFile = m_dir.Folder() + "missing/now.txt";  // a folder that is not there
  ASSERT_TRUE(m_radio.OnAdminSaveAndExit(fields));
  QueueTracks({60000});
  for (int i = 0; i < 3; ++i) {
    Play().OnStopAllTracks();
    Play().OnPlayCurrentTrack();
    Settle();
  }
  const std::string strStamp = "04/12/2026 17:59   Now playing: ";
  const std::string strFile = m_dir.Folder() + "missing/now.txt";
  std::vector<std::string> expected = {
      strStamp + "the stream server " + kStreamShown +
          " stopped working: the server answered with HTTP status 401 (check the user name and "
          "password)\r",
      strStamp + "the text file " + strFile + " stopped working: " + strFile +
          ".tmp: No such file or directory\r",
      strStamp + "the web hook " + kHook + " stopped working: Connection refused\r"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ErrorLogLines(), expected);

  m_http.Answer("http://source:", {true, 200, "", {}});
  m_http.Answer(kHook, {true, 204, "", {}});
  std::filesystem::create_directories(m_dir.Path() / "missing");
  Play().OnStopAllTracks();
  Settle();
  for (const char* pszOutput : {"the stream server ", "the text file ", "the web hook "}) {
    const std::vector<std::string> lines = ErrorLogLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& strLine) {
                              return strLine.find(pszOutput) != std::string::npos &&
                                     strLine.find(" works again\r") != std::string::npos;
                            }),
              1)
        << pszOutput;
  }
  EXPECT_EQ(ErrorLogLines().size(), 6u);
  EXPECT_EQ(m_dir.Read("db/errorlog.txt").find("secret"), std::string::npos);
}

TEST_F(NowPlayingPublisherTest, AdminRefusesAStreamServerOrWebHookThatIsNoAddress) {
  const struct {
    const char* pszStream;
    const char* pszHook;
    const char* pszRefusal;  // null: taken
  } cases[] = {
      {"http://localhost:8000", "",
       "The stream server must be an address with its mount point, such as "
       "http://source:password@localhost:8000/live."},
      {" http://h:8000/live ", "hook.example/x",
       "The web hook must be an address starting with http:// or https://."},
      {" http://h:8000/live ", " https://hook.example/x ", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszStream);
    m_prompter.m_shown.clear();
    AdminFields fields = FillAdminFields(m_radio.GetSettings());
    fields.strStreamServer = c.pszStream;
    fields.strWebHook = c.pszHook;
    EXPECT_EQ(m_radio.OnAdminSaveAndExit(fields), c.pszRefusal == nullptr);
    if (c.pszRefusal != nullptr) {
      ASSERT_EQ(m_prompter.m_shown.size(), 1u);
      EXPECT_EQ(m_prompter.m_shown[0].strText, c.pszRefusal);
    }
  }
  EXPECT_EQ(m_radio.GetSettings().strStreamServer, "http://h:8000/live");
  EXPECT_EQ(m_radio.GetSettings().strWebHook, "https://hook.example/x");
}

// Reads both files over and over; every read must be a whole file.
TEST_F(NowPlayingPublisherTest, AReaderNeverSeesAPartOfAFileWhileTracksChangeQuickly) {
  Settings settings;
  settings.strNowPlayingFile = m_dir.Folder() + "now.txt";
  settings.strNowPlayingTemplate = kDefaultNowPlayingTemplate;
  NowPlayingPublisher publisher(m_clock, {});
  std::vector<StartedTrack> tracks;
  std::set<std::string> texts;
  for (int i = 1; i <= 40; ++i) {
    // Lengths from 1 to 7 KB, so that a part of one is never another whole one.
    const std::string strArtist(static_cast<std::size_t>(i % 7 + 1) * 1000,
                                static_cast<char>('a' + i % 26));
    tracks.push_back({{strArtist, std::to_string(i), "1", "1"}, "", 0, i});
    texts.insert(strArtist + " - " + std::to_string(i));
  }
  publisher.Configure(settings);
  publisher.Update(&tracks[0], nullptr);
  publisher.WaitIdle();

  std::atomic<bool> bStop{false};
  std::vector<std::string> wrong;
  std::thread reader([&] {
    const auto read = [](const std::filesystem::path& path, std::string& strContent) {
      std::ifstream file(path, std::ios::binary);
      strContent.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
      return file.is_open();
    };
    for (std::string strText, strJson; !bStop;) {
      if (read(m_dir.Path() / "now.txt", strText) && texts.count(strText) == 0) {
        wrong.push_back(strText);
      }
      if (read(m_dir.Path() / "nowplaying.json", strJson) &&
          (strJson.rfind("{\"on_air\":true,", 0) != 0 || strJson.back() != '\n')) {
        wrong.push_back(strJson);
      }
    }
  });
  for (int nRound = 0; nRound < 50; ++nRound) {
    for (const StartedTrack& track : tracks) {
      publisher.Update(&track, nullptr);
    }
    publisher.WaitIdle();
  }
  bStop = true;
  reader.join();
  EXPECT_EQ(wrong.size(), 0u) << (wrong.empty() ? "" : wrong.front().substr(0, 80));
  publisher.Update(&tracks[0], nullptr);  // a new start, told whatever the reader held up
  publisher.WaitIdle();
  EXPECT_EQ(m_dir.Read("now.txt"), tracks[0].track.strArtist + " - 1");
}

}  // namespace
}  // namespace velvane
