#pragma once
// TMathsParser: the formula evaluator of the unit-weight formulas (MP_TANJYU on the main data module).
#include <QObject>
#include <QString>
#include <array>
#include <stdexcept>

// Setting Expression compiles the text into a flat list of steps over a table of 100 slots; reading
// Value runs those steps on V1..V8 without touching text or allocating. Compiling throws
// EMissMatchingBracket or ESyntaxError (messages in Japanese when Language is 1, else English), and
// EConvertError for a literal that is no number or an empty bracket pair; reading Value throws an
// EMathError for a step without a finite result (division by zero, log of 0, sqrt of -1, overflow).
class TMathsParser : public QObject {
    Q_OBJECT
    Q_PROPERTY(double V1 READ V1 WRITE setV1)
    Q_PROPERTY(double V2 READ V2 WRITE setV2)
    Q_PROPERTY(double V3 READ V3 WRITE setV3)
    Q_PROPERTY(double V4 READ V4 WRITE setV4)
    Q_PROPERTY(double V5 READ V5 WRITE setV5)
    Q_PROPERTY(double V6 READ V6 WRITE setV6)
    Q_PROPERTY(double V7 READ V7 WRITE setV7)
    Q_PROPERTY(double V8 READ V8 WRITE setV8)
    Q_PROPERTY(QString V1Name READ V1Name WRITE setV1Name)
    Q_PROPERTY(QString V2Name READ V2Name WRITE setV2Name)
    Q_PROPERTY(QString V3Name READ V3Name WRITE setV3Name)
    Q_PROPERTY(QString V4Name READ V4Name WRITE setV4Name)
    Q_PROPERTY(QString V5Name READ V5Name WRITE setV5Name)
    Q_PROPERTY(QString V6Name READ V6Name WRITE setV6Name)
    Q_PROPERTY(QString V7Name READ V7Name WRITE setV7Name)
    Q_PROPERTY(QString V8Name READ V8Name WRITE setV8Name)
    Q_PROPERTY(qint8 Language READ Language WRITE setLanguage)
    Q_PROPERTY(QString Expression READ Expression WRITE setExpression)
    Q_PROPERTY(double Value READ Value)

public:
    static constexpr int VariableCount = 8;
    static constexpr int SlotCount = 100;

    // Variables named a..g and x; Japanese messages when the system locale is Japanese.
    explicit TMathsParser(QObject* owner = nullptr);

    // Variables by number, 1 to 8.
    double variable(int i) const { return v_.at(i - 1); }
    void setVariable(int i, double value) { v_.at(i - 1) = value; }
    QString variableName(int i) const { return names_.at(i - 1); }
    void setVariableName(int i, const QString& name) { names_.at(i - 1) = name; }

    double V1() const { return v_[0]; }
    double V2() const { return v_[1]; }
    double V3() const { return v_[2]; }
    double V4() const { return v_[3]; }
    double V5() const { return v_[4]; }
    double V6() const { return v_[5]; }
    double V7() const { return v_[6]; }
    double V8() const { return v_[7]; }
    void setV1(double x) { v_[0] = x; }
    void setV2(double x) { v_[1] = x; }
    void setV3(double x) { v_[2] = x; }
    void setV4(double x) { v_[3] = x; }
    void setV5(double x) { v_[4] = x; }
    void setV6(double x) { v_[5] = x; }
    void setV7(double x) { v_[6] = x; }
    void setV8(double x) { v_[7] = x; }

    QString V1Name() const { return names_[0]; }
    QString V2Name() const { return names_[1]; }
    QString V3Name() const { return names_[2]; }
    QString V4Name() const { return names_[3]; }
    QString V5Name() const { return names_[4]; }
    QString V6Name() const { return names_[5]; }
    QString V7Name() const { return names_[6]; }
    QString V8Name() const { return names_[7]; }
    void setV1Name(const QString& s) { names_[0] = s; }
    void setV2Name(const QString& s) { names_[1] = s; }
    void setV3Name(const QString& s) { names_[2] = s; }
    void setV4Name(const QString& s) { names_[3] = s; }
    void setV5Name(const QString& s) { names_[4] = s; }
    void setV6Name(const QString& s) { names_[5] = s; }
    void setV7Name(const QString& s) { names_[6] = s; }
    void setV8Name(const QString& s) { names_[7] = s; }

    // 1: Japanese messages; any other value: English.
    qint8 Language() const { return language_; }
    void setLanguage(qint8 language) { language_ = language; }

    // Compiles. Names equal to a lower-numbered variable's name are cleared first. After a failed
    // compile no steps are left and Value reads 0 until an expression compiles.
    void setExpression(const QString& text);
    // The text last given to setExpression.
    QString Expression() const { return expression_; }

    // Runs the compiled steps on V1..V8; 0 before any expression compiled.
    double Value() const;

    // The message last raised by compiling; empty after a successful compile.
    QString lastError() const { return lastError_; }

private:
    [[noreturn]] void raiseBracket();
    [[noreturn]] void raiseSyntax();
    void compile(const QString& text);
    // The steps of compile; each raises as compile does.
    QString normalised(const QString& text, bool* typedMarks);
    void placeVariables(QString& s);
    int placeLiterals(QString& s);
    void numberVariables(QString& s);
    int compileSteps(QString& s, int base);

    // Slot 0 and 9 are never written; 1..8 hold the variables; literals from 10; step results after.
    mutable std::array<double, SlotCount> slots_{};
    std::array<quint8, SlotCount> op_{};
    std::array<qint8, SlotCount> left_{};
    std::array<qint8, SlotCount> right_{};
    std::array<qint8, SlotCount> sign_{};
    qint8 stepCount_ = 0;
    qint8 resultBase_ = 0;  // result of step k goes to slot resultBase_ + k
    qint8 resultSlot_ = 0;

    std::array<double, VariableCount> v_{};
    std::array<QString, VariableCount> names_;
    qint8 language_ = 0;
    QString expression_;
    QString lastError_;
    std::array<quint8, VariableCount> rank_{};
};

// Unbalanced brackets: only the counts of "(" and ")" (after [ { ] }) are compared.
class EMissMatchingBracket : public std::runtime_error {
public:
    explicit EMissMatchingBracket(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Characters that are no number, variable, bracket, operator or function; also what the grammar does
// not cover (operands side by side, a function name without its bracket) and an expression with more
// literals and operations than the slot table holds.
class ESyntaxError : public std::runtime_error {
public:
    explicit ESyntaxError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A literal that is no number ("1.2.3", a lone "."), an empty expression or "()".
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A step without a finite result; the concrete type tells which.
class EMathError : public std::runtime_error {
public:
    explicit EMathError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide();
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp();
};

class EOverflow : public EMathError {
public:
    EOverflow();
};
