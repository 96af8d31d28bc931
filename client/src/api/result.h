#pragma once

#include <QString>
#include <utility>
#include <variant>

// A failure that is nothing but a message for the user.
struct ErrorMessage
{
    QString text;
};

// The value of an operation or the error it failed with. Services hand failures back inside
// their futures this way instead of throwing across the event loop.
template <typename T, typename E> class Result
{
public:
    Result() = default;
    Result(T value)
        : m_data(std::in_place_index<0>, std::move(value))
    { }
    Result(E error)
        : m_data(std::in_place_index<1>, std::move(error))
    { }

    bool ok() const { return m_data.index() == 0; }
    const T& value() const { return std::get<0>(m_data); }
    const E& error() const { return std::get<1>(m_data); }

    // For callers that prefer the error as an exception.
    const T& valueOrThrow() const
    {
        if (!ok()) {
            throw error();
        }
        return value();
    }

private:
    std::variant<T, E> m_data;
};
