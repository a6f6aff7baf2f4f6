/*
 * Fills a table of function pointers for GDAL or libpq by opening the shared library and looking
 * up each function by name. Gdal() and Pq() hand their lookup list to LoadOnce, which runs it on
 * the first successful call and returns the filled table after that.
 */
#include "veld/loaded_libraries.h"

#include <dlfcn.h>

#include <string>

#include "veld/data_source.h"

namespace veld {

namespace {

void* Open(const char* soname, const char* what) {
  void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!lib) throw SourceError(std::string(what) + " cannot be loaded: " + dlerror());
  return lib;
}

template <typename Pointer>
void Find(void* lib, const char* what, const char* name, Pointer* to) {
  *to = reinterpret_cast<Pointer>(dlsym(lib, name));
  if (!*to) throw SourceError(std::string(what) + " cannot be loaded: " + name + " is missing");
}

// One load per interface, kept for the run.
template <typename Api, typename FindAll>
const Api& LoadOnce(const char* soname, const char* what, FindAll findAll) {
  static Api api;
  static bool loaded = false;
  if (!loaded) {
    findAll(Open(soname, what), api);
    // Set after the last lookup, so a load that throws part way is tried again in full on the next
    // call.
    loaded = true;
  }
  return api;
}

}  // namespace

#define VELD_FIND(name) Find(lib, what, #name, &api.name);

const GdalApi& Gdal() {
  return LoadOnce<GdalApi>(VELD_GDAL_LIBRARY, "GDAL", [](void* lib, GdalApi& api) {
    const char* what = "GDAL";
    VELD_GDAL_FUNCTIONS(VELD_FIND)
  });
}

const PqApi& Pq() {
  return LoadOnce<PqApi>(VELD_PQ_LIBRARY, "libpq", [](void* lib, PqApi& api) {
    const char* what = "libpq";
    VELD_PQ_FUNCTIONS(VELD_FIND)
  });
}

#undef VELD_FIND

}  // namespace veld
