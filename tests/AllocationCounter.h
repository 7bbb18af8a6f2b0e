#pragma once

namespace kel::test
{
    /** Counts the calls into the C allocator that the current thread makes while it lives.

        The test executable defines the allocator's entry points itself, so every module of the
        process, a plug-in loaded with dlopen included, allocates through them.
    */
    class ScopedAllocationCounter
    {
    public:
        ScopedAllocationCounter();
        ~ScopedAllocationCounter();

        int count() const;

        ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
        ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;
    };
}
