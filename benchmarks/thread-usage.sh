#!/usr/bin/env bash
# Each thread's CPU share and sleeps per second in a running process (a host with Corvane inserted, say),
# from the kernel's own counts in /proc, and the whole process's share and resident memory. The plug-in's
# own message thread, unable to take its long name, carries the name of the thread that loaded it.
#   benchmarks/thread-usage.sh PID [SECONDS]      (default 10 s)
set -euo pipefail

pid="$1"
seconds="${2:-10}"

snapshot()
{
    for task in /proc/"$pid"/task/*; do
        # schedstat: nanoseconds on a processor; voluntary_ctxt_switches: times the thread went to sleep.
        printf '%s %s %s %s\n' "${task##*/}" "$(tr ' ' '_' < "$task/comm")" "$(cut -d' ' -f1 "$task/schedstat")" \
            "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")"
    done 2>/dev/null | sort
}

before="$(snapshot)"
sleep "$seconds"
after="$(snapshot)"

echo "process $pid ($(cat /proc/"$pid"/comm)), resident $(awk '/^VmRSS/ { print $2, $3 }' /proc/"$pid"/status), over $seconds s:"
join <(echo "$before") <(echo "$after") | awk -v seconds="$seconds" '
    {
        cpu = ($6 - $3) / (seconds * 1e7); sleeps = ($7 - $4) / seconds; total += cpu
        if (cpu >= 0.001 || sleeps >= 0.1)
            printf "  %-8s %-16s %7.3f %% of a core  %8.1f sleeps/s\n", $1, $2, cpu, sleeps
    }
    END { printf "  all threads              %7.3f %% of a core\n", total }'
