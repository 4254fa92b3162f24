// The achievements catalog: either it loads, or it is empty with one error naming the file.
#include "engine/services/services_catalog.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string dir = fuzz::FreshFolder("catalog");
  std::string path = dir + "/achievements.json";
  fuzz::WriteFile(path, fuzz::Text(data, size));
  engine::ServicesCatalog catalog;
  bool ok = catalog.Load(path);
  if (!ok && (catalog.error().rfind(path, 0) != 0 || !catalog.achievements().empty())) std::abort();
  for (const auto& e : catalog.achievements()) catalog.FindAchievement(e.id);
  return 0;
}
