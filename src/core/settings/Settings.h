#pragma once

#include <string>

#include "core/ports/Clock.h"
#include "core/ports/ProfileStore.h"

namespace velvane {

// The section every setting lives in.
inline constexpr const char* kSettingsSection = "General";

// Loudness targets the administration dialog accepts, in LUFS, and the start value.
inline constexpr int kDefaultLoudness = -16;
inline constexpr int kMinLoudness = -40;
inline constexpr int kMaxLoudness = -5;

// The line the now-playing text file holds unless the operator chose another.
inline constexpr const char* kDefaultNowPlayingTemplate = "%artist% - %title%";

// The persistent settings, held by the main window for the whole run. The member
// initialisers are the start values that stand before the settings are read (and on a
// first run until the administration dialog stores new ones).
struct Settings {
  bool bInstalled = false;      // IsInstalled
  std::string strMusicDir;      // MusicDir, ends with the separator
  std::string strFilesDir;      // FilesDir, ends with the separator
  int nAutoTime = 2;            // AutoTime, seconds
  int nFadeTime = 5;            // FadeTime, seconds
  int nSystemTimer = 100;       // SystemTimer, milliseconds
  int nPlayMode = 0;            // PlayMode: 0 single play, 1 auto play
  int nInitVolume = 0;          // InitVolume: master slider position at start, 0..1000
  std::string strLogFile;       // LogFile
  int nLogEnabled = 0;          // LogEnabled
  int nPlaySize = 50000;        // PlaySize
  int nChartSize = 50000;       // ChartSize
  std::string strUpdateServer;  // UpdateServer: "host" or "host:port"
  // Sound from the analysis of the music files; both off, the decks play as they always did.
  bool bEvenLoudness = false;              // EvenLoudness: each track's gain to the target
  int nLoudnessTarget = kDefaultLoudness;  // LoudnessTarget, LUFS
  bool bChangeAtMusicEnd = false;          // ChangeAtMusicEnd: audible end instead of length
  // What is on air, told to the listeners; an empty path or address leaves that output off.
  std::string strNowPlayingFile;                                   // NowPlayingFile
  std::string strNowPlayingTemplate = kDefaultNowPlayingTemplate;  // NowPlayingTemplate
  std::string strStreamServer;  // NowPlayingStreamServer: "http://user:pass@host:8000/mount"
  std::string strWebHook;       // NowPlayingWebHook: an address the JSON is posted to
};

// PlaySize and ChartSize limit how many records the databases may hold (memory follows the
// records actually held): from 1 to this many.
inline constexpr int kMaxDatabaseSize = 1000000;

// Holds PlaySize and ChartSize within 1..kMaxDatabaseSize, as a damaged settings file may say
// anything. Returns what the operator is told when a value had to change, else empty.
std::string LimitDatabaseSizes(Settings& settings);

// Reads IsInstalled and, only when it is set, every other value (a missing value takes the
// default of its kind, not the start value). Returns false on a first run, leaving `settings`
// as it was apart from bInstalled.
bool LoadSettings(ProfileStore& store, Settings& settings);

// Writes IsInstalled = 1 and every value, in the fixed order.
void SaveSettings(ProfileStore& store, const Settings& settings);

// The year range of the automatic selection: an empty start year reads "1952", an empty
// end year the current UTC year.
struct YearRange {
  std::string strStartYear;
  std::string strEndYear;
};
YearRange LoadYearRange(ProfileStore& store, Clock& clock);
void SaveYearRange(ProfileStore& store, const YearRange& range);

}  // namespace velvane
