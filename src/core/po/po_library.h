// libgettextpo as the catalogue's reading and writing use it: a session that collects the
// library's problems as Korean messages, the calls that may raise a fatal error, each under its
// own jump target, and owners that free the library's files and iterators. Only the PO folder's
// own files include it.
#pragma once

#include <gettext-po.h>

#include <csetjmp>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace velmora::po {

// A line or column the library does not know.
inline constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

// A second definition of an entry: where its msgid is, and the first definition.
struct Duplicate {
    std::size_t msgidLine = 0;
    po_message_t first = nullptr;
};

// libgettextpo reports through handlers without a user pointer and expects a handler for a
// fatal error never to return; a fatal error jumps back out of the call that raised it.
// The jump crosses only C frames and ours below, none of which hold objects to destroy.
struct Session {
    std::jmp_buf fatal;
    std::string name;  // the file as the messages name it (libgettextpo sees a scratch file)
    std::vector<std::string> errors;
    std::vector<Duplicate> duplicates;
};

// Makes `session` the one the library's handlers report to, until the scope ends.
class SessionScope {
  public:
    explicit SessionScope(Session& session);
    ~SessionScope();
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;
};

struct FileDeleter {
    void operator()(po_file_t file) const { po_file_free(file); }
};
using PoFile = std::unique_ptr<std::remove_pointer_t<po_file_t>, FileDeleter>;
struct IteratorDeleter {
    void operator()(po_message_iterator_t it) const { po_message_iterator_free(it); }
};
using PoIterator = std::unique_ptr<std::remove_pointer_t<po_message_iterator_t>, IteratorDeleter>;

// The calls that may raise a fatal error, under the session in scope: nullptr or false when one
// was raised.
po_file_t GuardedRead(const char* path);
bool GuardedWrite(po_file_t file, const char* path);

}  // namespace velmora::po
