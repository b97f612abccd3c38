#pragma once

#include <cstdint>

// Hosts answer a plug-in's automation report by writing the same parameter
// back, often from inside the report. This remembers which thread reports
// which parameter, so that exactly that echo is ignored: changes of other
// parameters, and changes from other threads (the audio thread's automation
// above all), always go through. One per host adapter; each thread keeps its
// own chain of reports, so threads reporting at once never see each other's.
class YAutomationEcho
{
public:
    // Marks the calling thread as reporting id for the scope.
    class Scope
    {
    public:
        Scope(const YAutomationEcho& echo, int64_t id) : echo(&echo), id(id), outer(Innermost())
        {
            Innermost() = this;
        }
        ~Scope() { Innermost() = outer; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        friend class YAutomationEcho;
        static const Scope*& Innermost()
        {
            thread_local const Scope* innermost = nullptr;
            return innermost;
        }

        const YAutomationEcho* echo;
        int64_t id;
        const Scope* outer;
    };

    // True when the calling thread's innermost report through this object
    // is of this id.
    bool IsEcho(int64_t candidate) const
    {
        for (const Scope* s = Scope::Innermost(); s != nullptr; s = s->outer)
            if (s->echo == this)
                return s->id == candidate;
        return false;
    }
};
