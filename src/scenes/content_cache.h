#pragma once
// Content read once per scene source and shared by every load from it (a level folder the course scene's generators
// and each shown level read). Loader threads and the main thread ask at once, so the lock lives here, not with the
// readers; each session's source has its own, so no session sees another's files.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <utility>

namespace ds {

class ContentCache {
 public:
  // The entry of type T under `key`, read by `load` on first use (under the lock, so it is read once); null with
  // `error` when `load` fails, and nothing is kept then.
  template <class T>
  std::shared_ptr<const T> GetOrLoad(const std::string& key, const std::function<bool(T&, std::string&)>& load,
                                     std::string& error) {
    std::lock_guard lock(mutex_);
    std::shared_ptr<const void>& entry = entries_[{std::type_index(typeid(T)), key}];
    if (!entry) {
      auto loaded = std::make_shared<T>();
      if (!load(*loaded, error)) {
        entries_.erase({std::type_index(typeid(T)), key});
        return nullptr;
      }
      entry = std::move(loaded);
    }
    return std::static_pointer_cast<const T>(entry);
  }

  // The entry of type T under `key` when it has been read; null otherwise.
  template <class T>
  std::shared_ptr<const T> Find(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find({std::type_index(typeid(T)), key});
    return it == entries_.end() ? nullptr : std::static_pointer_cast<const T>(it->second);
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> entries_;
};

}  // namespace ds
