#pragma once
// Splits a fuzzer's input into the parts of one answer: a selector byte, a status byte, the content type (up
// to the first line break) and the body (the rest).

#include <QByteArray>

#include <cstddef>
#include <cstdint>

struct FuzzAnswer
{
    std::uint8_t selector = 0;
    int status = 200;
    QByteArray contentType;
    QByteArray body;
};

inline FuzzAnswer splitFuzzInput(const std::uint8_t *data, std::size_t size)
{
    static constexpr int statuses[] = {200, 200, 200, 200, 201, 302, 400, 401, 403, 404, 422, 442, 500};
    FuzzAnswer answer;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (bytes.size() < 2)
        return answer;
    answer.selector = std::uint8_t(bytes[0]);
    answer.status = statuses[std::uint8_t(bytes[1]) % std::size(statuses)];
    const QByteArray rest = bytes.mid(2);
    const qsizetype lineEnd = rest.indexOf('\n');
    answer.contentType = lineEnd < 0 ? QByteArray("application/json") : rest.left(lineEnd);
    answer.body = lineEnd < 0 ? rest : rest.mid(lineEnd + 1);
    return answer;
}
