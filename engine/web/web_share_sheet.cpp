/*
 * Passes a file's bytes from the game to the page, which opens the browser's share sheet or falls
 * back to a download. Share reads the file and starts the script, which returns before the player
 * has answered the sheet. Only the download path reports back to C++, through the exported
 * function and the static PageDownloaded, which finds the live object through theSheet.
 */
#include "engine/web/web_share_sheet.h"

#include <emscripten.h>

#include <filesystem>
#include <optional>

#include "engine/data_limits.h"
#include "engine/regular_file.h"

// clang-format off
EM_JS(void, tolvarin_js_share, (const unsigned char* bytes, int size, const char* name, const char* subject,
                                const char* text), {
  var data = HEAPU8.slice(bytes, bytes + size);
  var fileName = UTF8ToString(name);
  var title = UTF8ToString(subject);
  var body = UTF8ToString(text);
  var type = fileName.toLowerCase().endsWith('.png') ? 'image/png' : 'application/octet-stream';
  var blob = new Blob([data], { type: type });
  var download = function() {
    var url = URL.createObjectURL(blob);
    var a = document.createElement('a');
    a.href = url;
    a.download = fileName;
    document.body.appendChild(a);
    a.click();
    a.remove();
    // The URL is kept for 10 seconds because the browser may still be reading the blob after
    // click() has returned.
    setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
    if (Module.onShare) Module.onShare({ method: 'download', name: fileName });
    Module.ccall('tolvarin_share_downloaded', null, ['string'], [fileName]);
  };
  var file = null;
  try { file = new File([blob], fileName, { type: type }); } catch (e) { file = null; }
  var shareData = file ? { files: [file], title: title, text: body } : null;
  if (shareData && navigator.canShare && navigator.share && navigator.canShare(shareData)) {
    // The promise settles after Share has returned and freed its strings, so the handlers use only
    // the copies made at the top.
    navigator.share(shareData).then(function() {
      if (Module.onShare) Module.onShare({ method: 'share', name: fileName });
    }, function(err) {
      // The player closing the sheet is no failure; anything else falls back.
      if (err && err.name === 'AbortError') return;
      download();
    });
  } else {
    download();
  }
});
// clang-format on

namespace {
engine::WebShareSheet* theSheet = nullptr;
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tolvarin_share_downloaded(const char* name) {
  engine::WebShareSheet::PageDownloaded(name != nullptr ? name : "");
}

namespace engine {

WebShareSheet::WebShareSheet(LogLine log, Downloaded downloaded)
    : log_(std::move(log)), downloaded_(std::move(downloaded)) {
  theSheet = this;
}

WebShareSheet::~WebShareSheet() {
  // A newer sheet may have taken the slot since, and destroying the older one must not clear it.
  if (theSheet == this) theSheet = nullptr;
}

void WebShareSheet::PageDownloaded(const std::string& name) {
  // The page may answer after the sheet object is gone; the answer is then dropped.
  if (theSheet == nullptr) return;
  theSheet->log_("share: the browser took " + name + " as a download");
  if (theSheet->downloaded_) theSheet->downloaded_(name);
}

void WebShareSheet::Share(const std::string& filePath, const std::string& subject, const std::string& text) {
  std::string why;
  std::optional<std::string> bytes = RegularFile::Read(filePath, DataLimits::kMediaBytes, &why);
  if (!bytes) {
    log_("cannot share " + filePath + ": " + why);
    return;
  }
  std::string name = std::filesystem::path(filePath).filename().string();
  tolvarin_js_share(reinterpret_cast<const unsigned char*>(bytes->data()), static_cast<int>(bytes->size()), name.c_str(),
                    subject.c_str(), text.c_str());
  log_("shared " + name);
}

}  // namespace engine
