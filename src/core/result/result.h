// The one way an operation that can fail reports: a Result holds either the value it made or
// the error that stopped it. Shaped like C++23's std::expected (has_value, value, error,
// value_or, Unexpected for the error side) so that it can give way to it once every compiler
// the editor is built with has it.
#pragma once

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace velmora {

// The error side of a Result, as std::unexpected: `return Unexpected(SystemError{EIO});`.
template <typename E>
class Unexpected {
  public:
    explicit Unexpected(E error) : error_(std::move(error)) {}
    const E& error() const& { return error_; }
    E&& error() && { return std::move(error_); }

  private:
    E error_;
};

template <typename E>
Unexpected(E) -> Unexpected<E>;

template <typename T, typename E>
class Result {
  public:
    // A value-initialised value, as std::expected's default.
    Result() : state_(std::in_place_index<0>) {}
    template <typename U = T, typename = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                                          !std::is_same_v<std::decay_t<U>, Result>>>
    Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
    template <typename G>
    Result(const Unexpected<G>& failure) : state_(std::in_place_index<1>, failure.error()) {}
    template <typename G>
    Result(Unexpected<G>&& failure) : state_(std::in_place_index<1>, std::move(failure).error()) {}

    bool has_value() const { return state_.index() == 0; }
    bool ok() const { return has_value(); }
    explicit operator bool() const { return has_value(); }

    // The value; asking a failed result for it is a fault of the caller (it throws, as
    // std::expected does).
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    template <typename U>
    T value_or(U&& fallback) const& {
        return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

    // The error; only of a failed result.
    const E& error() const& { return std::get<1>(state_); }
    E& error() & { return std::get<1>(state_); }
    E&& error() && { return std::get<1>(std::move(state_)); }

  private:
    std::variant<T, E> state_;
};

// An operation that makes nothing: success, or the error.
template <typename E>
class Result<void, E> {
  public:
    Result() = default;
    template <typename G>
    Result(const Unexpected<G>& failure) : error_(failure.error()) {}
    template <typename G>
    Result(Unexpected<G>&& failure) : error_(std::move(failure).error()) {}

    bool has_value() const { return !error_.has_value(); }
    bool ok() const { return has_value(); }
    explicit operator bool() const { return has_value(); }

    // The error; only of a failed result (it throws on success).
    const E& error() const& { return error_.value(); }
    E& error() & { return error_.value(); }
    E&& error() && { return std::move(error_).value(); }

  private:
    std::optional<E> error_;
};

}  // namespace velmora
