#pragma once

#include <cstdlib>

/** Where GCC builds a loop in several instruction-set versions, one of which is picked at load time
    (x86-64; not under ThreadSanitizer, whose runtime cannot follow code built for other targets). */
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && ! defined(__SANITIZE_THREAD__)
    #define CORVANE_CPU_DISPATCH 1
#else
    #define CORVANE_CPU_DISPATCH 0
#endif

/** The wide instruction sets of the running processor that the multi-version loops are built for. */
struct CpuFeatures
{
    /** The builds of a multi-version loop, narrowest first. Loops whose builds must agree bit for bit
        fuse no multiply-add, so that every build rounds each operation the same way. */
    enum class InstructionSet
    {
        plain,
        avx2,
        avx512
    };

    /** True where the running processor can execute the given build (AVX-512 not while switched off,
        see widest()). */
    static bool supports (InstructionSet set) noexcept
    {
#if CORVANE_CPU_DISPATCH
        switch (set)
        {
            case InstructionSet::plain:
                return true;
            case InstructionSet::avx2:
                return __builtin_cpu_supports ("avx2");
            case InstructionSet::avx512:
                return hasAvx512();
        }

        return false;
#else
        return set == InstructionSet::plain;
#endif
    }

    /** The widest build the processor runs, unless the environment variable CORVANE_DISABLE_AVX512 is
        set (to anything but "0"), which holds it to AVX2: a switch for measuring the narrower builds on
        a processor that has AVX-512. */
    static InstructionSet widest() noexcept
    {
        if (supports (InstructionSet::avx512))
            return InstructionSet::avx512;

        return supports (InstructionSet::avx2) ? InstructionSet::avx2 : InstructionSet::plain;
    }

#if CORVANE_CPU_DISPATCH
    /** AVX-512 with the double-word, byte-word and vector-length extensions (every AVX-512 processor
        with VL has them), unless switched off by CORVANE_DISABLE_AVX512. */
    static bool hasAvx512() noexcept
    {
        return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512bw")
               && __builtin_cpu_supports ("avx512vl") && ! isAvx512Disabled();
    }

    static bool hasAvx() noexcept { return __builtin_cpu_supports ("avx"); }
#endif

private:
    static bool isAvx512Disabled() noexcept
    {
        const auto* value = std::getenv ("CORVANE_DISABLE_AVX512");
        return value != nullptr && value[0] != '\0' && ! (value[0] == '0' && value[1] == '\0');
    }
};
