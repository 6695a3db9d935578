#pragma once
// The exception family of the system. Every exception carries its fixed message and the stack
// trace of the place that created it, and names its own type for the logs.
#include <exception>
#include <string>
#include <vector>

#include "engine/base/TypeName.h"

namespace Engine {

std::string CaptureStackTrace(int skipFrames = 1);
// Raw frame addresses are cheap to take; they are turned into text only when a log asks.
std::vector<void*> CaptureFrames(int skipFrames);
std::string SymbolizeFrames(const std::vector<void*>& frames);

class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    Exception(std::string message, std::exception_ptr innerException);

    const char* what() const noexcept override { return _message.c_str(); }
    const std::string& Message() const { return _message; }
    const std::string& StackTrace() const;
    std::exception_ptr InnerException() const { return _innerException; }
    virtual TypeIdentity Type() const;

private:
    std::string _message;
    std::vector<void*> _frames;
    mutable std::string _stackTrace;
    mutable bool _symbolized = false;
    std::exception_ptr _innerException;
};

// Declares an exception class that keeps the base constructors and names itself.
#define GAMEHOST_EXCEPTION_IN(Name, Base, FullNameText, ModuleText)                            \
    class Name : public Base {                                                                  \
        using BaseType = Base;                                                                  \
                                                                                                \
    public:                                                                                     \
        using BaseType::BaseType;                                                               \
        Engine::TypeIdentity Type() const override {                                            \
            return {FullNameText, Engine::ShortNameOf(FullNameText), ModuleText};               \
        }                                                                                       \
    }
#define GAMEHOST_EXCEPTION(Name, Base, FullNameText) GAMEHOST_EXCEPTION_IN(Name, Base, FullNameText, "Engine")

GAMEHOST_EXCEPTION(SystemException, Exception, "Engine.SystemException");
GAMEHOST_EXCEPTION(InvalidOperationException, SystemException, "Engine.InvalidOperationException");
GAMEHOST_EXCEPTION(NullReferenceException, SystemException, "Engine.NullReferenceException");
GAMEHOST_EXCEPTION(KeyNotFoundException, SystemException, "Engine.KeyNotFoundException");
GAMEHOST_EXCEPTION(InvalidCastException, SystemException, "Engine.InvalidCastException");
GAMEHOST_EXCEPTION(NotSupportedException, SystemException, "Engine.NotSupportedException");
GAMEHOST_EXCEPTION(FormatException, SystemException, "Engine.FormatException");
GAMEHOST_EXCEPTION(IoException, SystemException, "Engine.IOException");
GAMEHOST_EXCEPTION(OverflowException, SystemException, "Engine.OverflowException");

class ArgumentException : public SystemException {
public:
    explicit ArgumentException(std::string message, std::string paramName = {});
    ArgumentException(std::string message, std::string paramName, std::exception_ptr inner);
    const std::string& ParamName() const { return _paramName; }
    TypeIdentity Type() const override;

private:
    std::string _paramName;
};

GAMEHOST_EXCEPTION(DuplicateKeyException, ArgumentException, "Engine.DuplicateKeyException");

class ArgumentNullException : public ArgumentException {
public:
    explicit ArgumentNullException(std::string paramName);
    ArgumentNullException(std::string paramName, std::string message);
    TypeIdentity Type() const override;
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    explicit ArgumentOutOfRangeException(std::string paramName);
    ArgumentOutOfRangeException(std::string paramName, std::string message);
    TypeIdentity Type() const override;
};

class ObjectDisposedException : public InvalidOperationException {
public:
    explicit ObjectDisposedException(std::string objectName);
    ObjectDisposedException(std::string objectName, std::string message);
    const std::string& ObjectName() const { return _objectName; }
    TypeIdentity Type() const override;

private:
    std::string _objectName;
};

class OperationCanceledException : public SystemException {
public:
    OperationCanceledException();
    explicit OperationCanceledException(std::string message);
    TypeIdentity Type() const override;
};

class TaskCanceledException : public OperationCanceledException {
public:
    TaskCanceledException();
    TypeIdentity Type() const override;
};

// What the logs and the error dialog need to know of any caught exception, also of standard
// library exceptions that are not of this family.
struct ExceptionDetails {
    std::string FullTypeName;
    std::string ShortTypeName;
    std::string Message;
    std::string StackTrace;
    // Type, message and stack trace, then the inner exceptions, as the logs print it.
    std::string Text;
};

ExceptionDetails Describe(const std::exception_ptr& error);
bool IsCancellation(const std::exception_ptr& error);

// Throws the null-reference failure the system uses for missing objects.
template <class T>
T& Deref(T* pointer, const char* what = "Object reference not set to an instance of an object.") {
    if (!pointer) throw NullReferenceException(what);
    return *pointer;
}

} // namespace Engine
