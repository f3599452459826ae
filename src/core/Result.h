#pragma once

#include <QString>

#include <utility>

namespace velcrest {

// What an operation that can fail came to: whether it succeeded, the error of
// the operation's own enum (its first value means none), a message saying
// what went wrong, and, for operations that produce something, that value.
// A partial success is ok with an error set: the caller keeps the value and
// may tell what was lost. The message is for logs and the command-line tool;
// windows tell the user in their language from the error.
// Operations with nothing to say beyond success return bool instead.
template <typename Error, typename T = void>
class [[nodiscard]] Result {
public:
    Result() = default;

    static Result success(T value = {}, QString message = {})
    {
        return Result(true, Error{}, std::move(message), std::move(value));
    }
    static Result failure(Error error, QString message = {}, T value = {})
    {
        return Result(false, error, std::move(message), std::move(value));
    }
    static Result partial(T value, Error error, QString message = {})
    {
        return Result(true, error, std::move(message), std::move(value));
    }

    bool ok() const { return m_ok; }
    Error error() const { return m_error; }
    const QString& message() const { return m_message; }
    const T& value() const { return m_value; }
    T& value() { return m_value; }
    const T* operator->() const { return &m_value; }
    T* operator->() { return &m_value; }

private:
    Result(bool ok, Error error, QString message, T value)
        : m_value(std::move(value)), m_error(error), m_message(std::move(message)), m_ok(ok)
    {}

    T m_value{};
    Error m_error{};
    QString m_message;
    bool m_ok = true;
};

template <typename Error>
class [[nodiscard]] Result<Error, void> {
public:
    Result() = default;

    static Result success(QString message = {}) { return Result(true, Error{}, std::move(message)); }
    static Result failure(Error error, QString message = {}) { return Result(false, error, std::move(message)); }
    static Result partial(Error error, QString message = {}) { return Result(true, error, std::move(message)); }

    bool ok() const { return m_ok; }
    Error error() const { return m_error; }
    const QString& message() const { return m_message; }

private:
    Result(bool ok, Error error, QString message) : m_error(error), m_message(std::move(message)), m_ok(ok) {}

    Error m_error{};
    QString m_message;
    bool m_ok = true;
};

} // namespace velcrest
