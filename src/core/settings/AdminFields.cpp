#include "core/settings/AdminFields.h"

#include <algorithm>
#include <cctype>

#include "core/db/Paths.h"
#include "core/text/Text.h"
#include "core/text/WebAddress.h"

namespace velvane {

namespace {

// Whole numbers as the size fields accept them: optional blanks and sign, then digits only.
bool IsWholeNumber(const std::string& strText) {
  std::size_t i = strText.find_first_not_of(" \t");
  if (i == std::string::npos) {
    return false;
  }
  if (strText[i] == '+' || strText[i] == '-') {
    ++i;
  }
  const std::size_t nDigits = i;
  while (i < strText.size() && std::isdigit(static_cast<unsigned char>(strText[i]))) {
    ++i;
  }
  return i > nDigits && i - nDigits <= 9 &&
         strText.find_first_not_of(" \t", i) == std::string::npos;
}

int AtLeastLoaded(int nSize, int nLoaded) {
  return std::max(nSize < nLoaded ? nLoaded + 1 : nSize, 1);
}

// An address as pasted, without the blanks around it.
std::string Trimmed(const std::string& strText) {
  const std::size_t nStart = strText.find_first_not_of(" \t");
  return nStart == std::string::npos
             ? std::string()
             : strText.substr(nStart, strText.find_last_not_of(" \t") - nStart + 1);
}

bool WithinLimit(const std::string& strSize) {
  return Atoi(strSize) <= kMaxDatabaseSize;
}

}  // namespace

AdminFields FillAdminFields(const Settings& settings) {
  AdminFields fields;
  fields.strMusicDir = settings.strMusicDir;
  fields.strFilesDir = settings.strFilesDir;
  fields.strFadeTime = std::to_string(settings.nFadeTime);
  fields.strAutoTime = std::to_string(settings.nAutoTime);
  fields.strSystemTimer = std::to_string(settings.nSystemTimer);
  fields.strInitVolume = std::to_string(1000 - settings.nInitVolume);
  fields.bAutoChanger = settings.nPlayMode != 0;
  fields.strPlaySize = std::to_string(settings.nPlaySize);
  fields.strChartSize = std::to_string(settings.nChartSize);
  fields.strUpdateServer = settings.strUpdateServer;
  fields.bEvenLoudness = settings.bEvenLoudness;
  fields.strLoudnessTarget = std::to_string(settings.nLoudnessTarget);
  fields.bChangeAtMusicEnd = settings.bChangeAtMusicEnd;
  fields.strNowPlayingFile = settings.strNowPlayingFile;
  fields.strNowPlayingTemplate = settings.strNowPlayingTemplate;
  fields.strStreamServer = settings.strStreamServer;
  fields.strWebHook = settings.strWebHook;
  return fields;
}

std::string AdminFieldsError(const AdminFields& fields) {
  if (!IsWholeNumber(fields.strPlaySize) || !IsWholeNumber(fields.strChartSize)) {
    return "Please enter an integer.";
  }
  if (!WithinLimit(fields.strPlaySize) || !WithinLimit(fields.strChartSize)) {
    return "The database sizes can be at most " + std::to_string(kMaxDatabaseSize) + ".";
  }
  const int nTarget = Atoi(fields.strLoudnessTarget);
  if (!IsWholeNumber(fields.strLoudnessTarget) || nTarget < kMinLoudness ||
      nTarget > kMaxLoudness) {
    return "The loudness target must be a whole number of LUFS from " +
           std::to_string(kMinLoudness) + " to " + std::to_string(kMaxLoudness) + ".";
  }
  WebAddress address;
  const std::string strStream = Trimmed(fields.strStreamServer);
  if (!strStream.empty() && (!ParseWebAddress(strStream, address) || address.strPath.size() < 2)) {
    return "The stream server must be an address with its mount point, such as "
           "http://source:password@localhost:8000/live.";
  }
  const std::string strHook = Trimmed(fields.strWebHook);
  if (!strHook.empty() && !ParseWebAddress(strHook, address)) {
    return "The web hook must be an address starting with http:// or https://.";
  }
  return {};
}

void StoreAdminFields(const AdminFields& fields, int nPlaylistCount, int nChartCount,
                      Settings& settings) {
  // Paths are formed by plain concatenation: a folder typed without its separator would put
  // "dbplaylist.dat" beside the folder.
  settings.strMusicDir = WithTrailingSeparator(fields.strMusicDir);
  settings.strFilesDir = WithTrailingSeparator(fields.strFilesDir);
  settings.nAutoTime = std::clamp(Atoi(fields.strAutoTime), 1, 10);
  settings.nFadeTime = std::clamp(Atoi(fields.strFadeTime), 1, 10);
  settings.nSystemTimer = std::clamp(Atoi(fields.strSystemTimer), 10, 1000);
  settings.nPlayMode = fields.bAutoChanger ? 1 : 0;
  settings.nInitVolume =
      static_cast<int>(std::clamp(1000LL - Atoi(fields.strInitVolume), 0LL, 1000LL));
  settings.nPlaySize = AtLeastLoaded(Atoi(fields.strPlaySize), nPlaylistCount);
  settings.nChartSize = AtLeastLoaded(Atoi(fields.strChartSize), nChartCount);
  settings.strUpdateServer = fields.strUpdateServer;
  settings.bEvenLoudness = fields.bEvenLoudness;
  settings.nLoudnessTarget = std::clamp(Atoi(fields.strLoudnessTarget), kMinLoudness, kMaxLoudness);
  settings.bChangeAtMusicEnd = fields.bChangeAtMusicEnd;
  settings.strNowPlayingFile = fields.strNowPlayingFile;
  settings.strNowPlayingTemplate = fields.strNowPlayingTemplate.empty()
                                       ? kDefaultNowPlayingTemplate
                                       : fields.strNowPlayingTemplate;
  settings.strStreamServer = Trimmed(fields.strStreamServer);
  settings.strWebHook = Trimmed(fields.strWebHook);
}

}  // namespace velvane
