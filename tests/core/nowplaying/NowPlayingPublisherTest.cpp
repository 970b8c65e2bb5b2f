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
#include <vector>

#include "core/main/RadioFixture.h"
#include "core/nowplaying/NowPlaying.h"
#include "core/text/Text.h"
#include "core/text/WebAddress.h"
#include "support/Records.h"

namespace velvane {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kSong =
    "GET http://source:secret@127.0.0.1:8000/admin/metadata?mount=%2Flive&mode=updinfo&"
    "charset=UTF-8&song=";
constexpr const char* kHookPost = "POST http://127.0.0.1:9000/hook ";

class NowPlayingPublisherTest : public RadioFixture {
 protected:
  // Started again in Auto Play with every output on.
  void StartWithOutputs(const std::string& strFile = "now.txt") {
    Start([&](Settings& settings) {
      settings.strNowPlayingFile = m_dir.Folder() + strFile;
      settings.strNowPlayingTemplate = "%artist% - %title% / %next_artist%";
      settings.strStreamServer = "http://source:secret@127.0.0.1:8000/live";
      settings.strWebHook = "http://127.0.0.1:9000/hook";
      settings.nPlayMode = 1;
    });
  }
  // The text file once every output has been told the latest state.
  std::string Told() {
    m_radio.Publisher().WaitIdle();
    return m_dir.Read("now.txt");
  }
  Lines RequestsTo(const std::string& strPrefix) {
    Lines result;
    for (const std::string& strRequest : m_http.Requests()) {
      if (strRequest.rfind(strPrefix, 0) == 0) {
        result.push_back(strRequest.substr(strPrefix.size()));
      }
    }
    return result;
  }
  // The error log without time stamps and "Now playing: ", sorted: each output writes from a
  // thread of its own.
  Lines Logged() {
    m_radio.Publisher().WaitIdle();
    Lines lines;
    std::istringstream log(m_dir.Exists("db/errorlog.txt") ? m_dir.Read("db/errorlog.txt") : "");
    for (std::string strLine; std::getline(log, strLine);) {
      lines.push_back(strLine.substr(32, strLine.size() - 33));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

TEST_F(NowPlayingPublisherTest, TellsStartsNextTracksStopsAndSettingsChangedWhilePlaying) {
  StartWithOutputs();
  AddTrack(1, 1, "A", "TA", 15000);
  AddTrack(1, 2, "B", "TB", 20000);
  AddTrack(1, 3, "C", "TC", 30000);
  Queue(1, 1);
  EXPECT_EQ(Told(), "");  // written at start-up, so no title of an earlier run stays
  const struct {
    const char* pszWhat;
    std::function<void()> act;
    const char* pszTold;
  } steps[] = {
      {"started by hand", [&] { Play().OnPlayNextTrack(); }, "A - TA / "},
      {"next track queued", [&] { Queue(1, 2), Tick(); }, "A - TA / B"},
      {"settings changed",
       [&] {
         AdminFields fields = FillAdminFields(m_radio.GetSettings());
         fields.strNowPlayingTemplate = "%title% (%cd%/%track%)";
         fields.strWebHook = "";
         m_radio.OnAdminSaveAndExit(fields);
       },
       "TA (1/1)"},
      {"Auto Play", [&] { TickUntil([&] { return m_mci.IsOpen("Track2"); }); }, "TB (1/2)"},
      {"end of the queue", [&] { TickUntil([&] { return Play().DecksInUse() == 0; }); }, ""},
      {"started again", [&] { Queue(1, 3), Play().OnPlayNextTrack(); }, "TC (1/3)"},
      {"Stop All Tracks", [&] { Play().OnStopAllTracks(); }, ""},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.pszWhat);
    step.act();
    EXPECT_EQ(Told(), step.pszTold);
  }
  EXPECT_EQ(m_dir.Read("nowplaying.json"), NowPlayingJson(NowPlaying{}));
  // The stream server, set as before, goes on; it hears titles only.
  EXPECT_EQ(RequestsTo(kSong), (Lines{"A%20-%20TA", "B%20-%20TB", "", "C%20-%20TC", ""}));
  const Lines posts = RequestsTo(kHookPost);
  ASSERT_EQ(posts.size(), 2u);  // until it was turned off
  EXPECT_TRUE(Contains(posts[1], "\"length_ms\":15000,\"next\":{\"artist\":\"B\""));
  EXPECT_EQ(Logged(), Lines{});
}

TEST_F(NowPlayingPublisherTest, ADeadServerHoldsUpNoTickAndIsToldOnlyTheLatestOnceItAnswers) {
  StartWithOutputs();
  QueueTracks({15000, 20000, 20000});
  m_http.Set(true);
  Play().OnPlayNextTrack();
  ASSERT_TRUE(m_http.WaitUntilHeld(2));  // the stream server's and the web hook's
  ASSERT_TRUE(TickUntil([&] { return m_mci.IsOpen("Track2"); }));
  EXPECT_EQ(m_mci.DeckOf("Track1").nPosition, 13100);  // the change came on time
  Play().OnStopAllTracks();
  Play().OnPlayNextTrack();
  EXPECT_EQ(m_http.Requests().size(), 2u);  // the first two still wait for their answers
  m_http.Set(false);
  EXPECT_EQ(Told(), "C - TC / ");
  EXPECT_EQ(RequestsTo(kSong), (Lines{"A%20-%20TA", "C%20-%20TC"}));
}

TEST_F(NowPlayingPublisherTest, AFailingOutputLogsOnceWhenItStopsAndOnceWhenItWorksAgain) {
  m_http.Set(false, {true, 401, "Authentication Required", {}});
  StartWithOutputs("missing/now.txt");  // a folder that is not there
  QueueTracks({60000});
  for (int i = 0; i < 3; ++i) {
    Play().OnStopAllTracks();
    Play().OnPlayCurrentTrack();
  }
  const std::string strFile = m_dir.Folder() + "missing/now.txt";
  const std::string strRefused =
      " stopped working: the server answered with HTTP status 401 (check the user name and "
      "password)";
  const Lines outputs = {"the stream server http://127.0.0.1:8000/live", "the text file " + strFile,
                         "the web hook http://127.0.0.1:9000/hook"};
  Lines expected = {outputs[0] + strRefused,
                    outputs[1] + " stopped working: " + strFile + ".tmp: No such file or directory",
                    outputs[2] + strRefused};
  EXPECT_EQ(Logged(), expected);

  m_http.Set(false);
  std::filesystem::create_directory(m_dir.Path() / "missing");
  Play().OnStopAllTracks();
  for (const std::string& strOutput : outputs) {
    expected.push_back(strOutput + " works again");
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Logged(), expected);
}

TEST_F(NowPlayingPublisherTest, AReaderNeverSeesAPartOfAFileWhileTracksChangeQuickly) {
  Settings settings;
  settings.strNowPlayingFile = m_dir.Folder() + "now.txt";
  NowPlayingPublisher publisher(m_clock, {});
  std::vector<StartedTrack> tracks;
  std::set<std::string> texts;
  for (int i = 1; i <= 40; ++i) {
    // 1 to 7 KB, so that no part of one text is another whole one.
    const std::string strArtist(static_cast<std::size_t>(i % 7 + 1) * 1000, 'a');
    tracks.push_back({{strArtist, std::to_string(i), "1", "1"}, "", 0, i});
    texts.insert(strArtist + " - " + std::to_string(i));
  }
  publisher.Configure(settings);
  publisher.Update(&tracks[0], nullptr);
  publisher.WaitIdle();
  std::atomic<bool> bStop{false};
  int nPartReads = 0;
  std::thread reader([&] {
    for (std::string strText; !bStop;) {
      std::ifstream text(m_dir.Path() / "now.txt", std::ios::binary);
      strText.assign(std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>());
      nPartReads += text.is_open() && texts.count(strText) == 0 ? 1 : 0;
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
  EXPECT_EQ(nPartReads, 0);
}

// A Windows-1252 artist, a quoted title, and a next track in UTF-8 with a TAB.
NowPlaying OnAir() {
  return {true,
          {{"Mot\xF6rhead", "Ace \"of\" Spades", "12", "3"}, "2026-12-04T17:59:00Z", 169000, 1},
          true,
          {"Bj\xC3\xB6rk", "Army\tof Me", "7", "1"}};
}

TEST(NowPlayingTextTest, TheTemplateReplacesItsNamesKeepsOtherPercentsAndEmptiesAfterAStop) {
  for (const auto& [pszTemplate, pszExpected] :
       {std::pair{"%artist% - %title%", "Mot\xC3\xB6rhead - Ace \"of\" Spades"},
        {"%cd%/%track%, next %next_artist% - %next_title%", "12/3, next Bj\xC3\xB6rk - Army of Me"},
        {"100% %%artist%% %unknown% %title", "100% %Mot\xC3\xB6rhead% %unknown% %title"}}) {
    EXPECT_EQ(ExpandNowPlayingTemplate(pszTemplate, OnAir()), pszExpected) << pszTemplate;
  }
  EXPECT_EQ(ExpandNowPlayingTemplate("on air: %artist%", NowPlaying{}), "");
}

TEST(NowPlayingTextTest, TheJsonHoldsEveryFieldWithNullsForNoNextTrackAndAfterAStop) {
  NowPlaying now = OnAir();
  EXPECT_EQ(NowPlayingJson(now),
            "{\"on_air\":true,\"artist\":\"Mot\xC3\xB6rhead\",\"title\":\"Ace \\\"of\\\" Spades\","
            "\"cd\":\"12\",\"track\":\"3\",\"started\":\"2026-12-04T17:59:00Z\","
            "\"length_ms\":169000,\"next\":{\"artist\":\"Bj\xC3\xB6rk\",\"title\":"
            "\"Army\\u0009of Me\",\"cd\":\"7\",\"track\":\"1\"}}\n");
  now.bNext = false;
  EXPECT_NE(NowPlayingJson(now).find(",\"next\":null}\n"), std::string::npos);
  EXPECT_EQ(NowPlayingJson(NowPlaying{}),
            "{\"on_air\":false,\"artist\":null,\"title\":null,\"cd\":null,\"track\":null,"
            "\"started\":null,\"length_ms\":null,\"next\":null}\n");
}

// Every byte gives valid UTF-8 with nothing unescaped that JSON forbids, and reads back as the
// text shown for it.
TEST(NowPlayingTextTest, AJsonStringOfAnyByteIsValidAndReadsBack) {
  for (int nByte = 0; nByte < 256; ++nByte) {
    const std::string strText = "a" + std::string(1, static_cast<char>(nByte)) + "b";
    const std::string strJson = JsonString(strText);
    EXPECT_TRUE(IsValidUtf8(strJson)) << nByte;
    std::string strRead;
    for (std::size_t i = 1; i + 1 < strJson.size(); ++i) {
      const auto c = static_cast<unsigned char>(strJson[i]);
      EXPECT_TRUE(c >= 0x20 && c != 0x7F && c != '"') << nByte;
      if (c == '\\' && strJson[i + 1] == 'u') {
        strRead += static_cast<char>(std::stoi(strJson.substr(i + 2, 4), nullptr, 16));
        i += 5;
      } else {
        i += c == '\\' ? 1 : 0;
        strRead += strJson[i];
      }
    }
    EXPECT_EQ(strRead, DisplayUtf8(strText)) << nByte;
  }
}

TEST(NowPlayingTextTest, AWebAddressKeepsItsCredentialsApart) {
  WebAddress address;
  ASSERT_TRUE(ParseWebAddress("HTTP://source:p@ss@Host:8000/live?x=1", address));
  EXPECT_EQ(address.strUserInfo, "source:p@ss");
  EXPECT_EQ(address.Text(false), "http://Host:8000/live?x=1");
  EXPECT_FALSE(ParseWebAddress("http://user@/live", address));
  EXPECT_EQ(PercentEncode("A - B/\xC3\xA9&=+~"), "A%20-%20B%2F%C3%A9%26%3D%2B~");
}

}  // namespace
}  // namespace velvane
