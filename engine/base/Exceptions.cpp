/*
 * Gives exceptions a stack trace taken at construction and turns a caught exception into text for
 * the logs. Constructors keep raw addresses only; symbol lookup and demangling wait for the first
 * call of StackTrace, which Describe makes. Type supplies the logged name, and standard library
 * exceptions are mapped onto names of the same family. The capture functions pass skip counts that
 * match their call depth, so adding or removing a layer between them shifts where a trace begins.
 */
#include "engine/base/Exceptions.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

namespace Engine {

namespace {

// Reduces a frame to its readable function name, dropping binary, offset and address. When there
// is no name to demangle, the frame text comes back unchanged.
std::string DemangleFrame(const char* frame) {
    // glibc frames read "binary(mangled+0x12) [0xaddr]".
    std::string text = frame;
    auto open = text.find('(');
    auto plus = text.find('+', open);
    // A plus sign right after the parenthesis, as in "binary(+0x12)", means the frame has no
    // symbol name.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
    std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence the free deleter. It fails on plain C
    // names such as main, and the raw frame is then kept.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !name) return text;
    return name.get();
}

} // namespace

std::vector<void*> CaptureFrames(int skipFrames) {
    void* frames[48];
    // Fills in at most 48 frames, innermost first, so a deeper stack loses its outermost callers.
    int count = backtrace(frames, 48);
    std::vector<void*> result;
    // Entry 0 is this function itself, so a skip of 0 starts at the caller. A skip beyond the
    // depth gives an empty list.
    for (int i = skipFrames + 1; i < count; ++i) result.push_back(frames[i]);
    return result;
}

std::string SymbolizeFrames(const std::vector<void*>& frames) {
    if (frames.empty()) return {};
    // backtrace_symbols returns one malloc block holding both the pointers and the strings, so a
    // single free releases everything. If it returns null, each frame is printed as "?".
    std::unique_ptr<char*, void (*)(void*)> symbols(
        backtrace_symbols(frames.data(), static_cast<int>(frames.size())), std::free);
    std::ostringstream out;
    for (size_t i = 0; i < frames.size(); ++i) {
        out << "  at " << (symbols ? DemangleFrame(symbols.get()[i]) : std::string("?")) << '\n';
    }
    return out.str();
}

// The extra 1 hides this function as well: with a skip of 0 the trace starts at its caller.
std::string CaptureStackTrace(int skipFrames) { return SymbolizeFrames(CaptureFrames(skipFrames + 1)); }

// Skipping 1 leaves out this constructor, so the trace starts at whatever called it, which may be
// the constructor of a derived class.
Exception::Exception(std::string message) : _message(std::move(message)), _frames(CaptureFrames(1)) {}

Exception::Exception(std::string message, std::exception_ptr innerException)
    : _message(std::move(message)), _frames(CaptureFrames(1)), _innerException(std::move(innerException)) {}

const std::string& Exception::StackTrace() const {
    // A separate flag is used because an empty trace is a valid result that should not be worked
    // out again.
    if (!_symbolized) {
        _stackTrace = SymbolizeFrames(_frames);
        _symbolized = true;
    }
    return _stackTrace;
}

TypeIdentity Exception::Type() const { return {"Engine.Exception", "Exception", "Engine"}; }

ArgumentException::ArgumentException(std::string message, std::string paramName)
    : SystemException(std::move(message)), _paramName(std::move(paramName)) {}

ArgumentException::ArgumentException(std::string message, std::string paramName, std::exception_ptr inner)
    : SystemException(std::move(message), std::move(inner)), _paramName(std::move(paramName)) {}

TypeIdentity ArgumentException::Type() const { return {"Engine.ArgumentException", "ArgumentException", "Engine"}; }

ArgumentNullException::ArgumentNullException(std::string paramName)
    : ArgumentException("Value cannot be null.", std::move(paramName)) {}

// Takes the parameter name first, the reverse of ArgumentException. Both are strings, so the
// compiler does not notice a swap.
ArgumentNullException::ArgumentNullException(std::string paramName, std::string message)
    : ArgumentException(std::move(message), std::move(paramName)) {}

TypeIdentity ArgumentNullException::Type() const {
    return {"Engine.ArgumentNullException", "ArgumentNullException", "Engine"};
}

ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string paramName)
    : ArgumentException("Specified argument was out of the range of valid values.", std::move(paramName)) {}

ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string paramName, std::string message)
    : ArgumentException(std::move(message), std::move(paramName)) {}

TypeIdentity ArgumentOutOfRangeException::Type() const {
    return {"Engine.ArgumentOutOfRangeException", "ArgumentOutOfRangeException", "Engine"};
}

// The base is initialised before the member, so the name is copied into the message before it is
// moved away.
ObjectDisposedException::ObjectDisposedException(std::string objectName)
    : InvalidOperationException("Cannot access a disposed object. Object name: '" + objectName + "'."),
      _objectName(std::move(objectName)) {}

ObjectDisposedException::ObjectDisposedException(std::string objectName, std::string message)
    : InvalidOperationException(std::move(message)), _objectName(std::move(objectName)) {}

TypeIdentity ObjectDisposedException::Type() const {
    return {"Engine.ObjectDisposedException", "ObjectDisposedException", "Engine"};
}

OperationCanceledException::OperationCanceledException() : SystemException("The operation was canceled.") {}
OperationCanceledException::OperationCanceledException(std::string message) : SystemException(std::move(message)) {}

TypeIdentity OperationCanceledException::Type() const {
    return {"Engine.OperationCanceledException", "OperationCanceledException", "Engine"};
}

TaskCanceledException::TaskCanceledException() : OperationCanceledException("A task was canceled.") {}

TypeIdentity TaskCanceledException::Type() const {
    return {"Engine.TaskCanceledException", "TaskCanceledException", "Engine"};
}

namespace {

// Standard library failures are named after the family member they correspond to.
void DescribeStandard(const std::exception& error, ExceptionDetails& details) {
    const char* name = "Exception";
    // out_of_range and invalid_argument derive from logic_error, so they must be tested before it.
    // Whatever matches no test, such as a runtime_error, stays a plain "Exception".
    if (dynamic_cast<const std::out_of_range*>(&error)) name = "ArgumentOutOfRangeException";
    else if (dynamic_cast<const std::invalid_argument*>(&error)) name = "ArgumentException";
    else if (dynamic_cast<const std::bad_cast*>(&error)) name = "InvalidCastException";
    else if (dynamic_cast<const std::bad_alloc*>(&error)) name = "OutOfMemoryException";
    else if (dynamic_cast<const std::logic_error*>(&error)) name = "InvalidOperationException";
    details.ShortTypeName = name;
    details.FullTypeName = std::string("Engine.") + name;
    details.Message = error.what();
}

} // namespace

ExceptionDetails Describe(const std::exception_ptr& error) {
    ExceptionDetails details;
    // A null pointer gives details with every field empty.
    if (!error) return details;
    std::exception_ptr inner;
    try {
        // An exception_ptr can only be inspected by rethrowing it. The handler for Exception must
        // precede the one for std::exception, its base, or the type name, trace and inner
        // exception would be lost.
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        auto type = e.Type();
        details.FullTypeName = std::string(type.FullName);
        details.ShortTypeName = std::string(type.ShortName);
        details.Message = e.Message();
        details.StackTrace = e.StackTrace();
        inner = e.InnerException();
    } catch (const std::exception& e) {
        DescribeStandard(e, details);
    } catch (...) {
        details.FullTypeName = "Engine.Exception";
        details.ShortTypeName = "Exception";
        details.Message = "Unknown exception";
    }
    details.Text = details.FullTypeName + ": " + details.Message;
    if (!details.StackTrace.empty()) details.Text += "\n" + details.StackTrace;
    if (inner) {
        // Recurses down the chain, but only Text receives the inner exceptions; the other fields
        // describe the outermost one. A non-empty trace ends in a newline, so the arrow then
        // starts its own line.
        auto innerDetails = Describe(inner);
        details.Text += " ---> " + innerDetails.Text;
    }
    return details;
}

// Looks at the outermost exception only: a cancellation wrapped as the inner exception of another
// type gives false. TaskCanceledException counts through its base class.
bool IsCancellation(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace Engine
