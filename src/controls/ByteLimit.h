#pragma once

#include <platform/Cp932.h>

#include <QValidator>

#include <functional>

// Refuses typing beyond a size in CP932 bytes, so nothing is cut when it is stored. A size of 0 or
// less is no limit; text CP932 cannot hold is left to the dataset, which refuses it with its message.
class ByteLimit : public QValidator {
public:
    ByteLimit(std::function<int()> maxBytes, QObject* parent) : QValidator(parent), maxBytes_(std::move(maxBytes)) {}
    ByteLimit(int maxBytes, QObject* parent) : ByteLimit([maxBytes] { return maxBytes; }, parent) {}

    State validate(QString& input, int&) const override
    {
        const int max = maxBytes_();
        return max > 0 && Cp932::byteLength(input) > max ? Invalid : Acceptable;
    }

private:
    std::function<int()> maxBytes_;
};
