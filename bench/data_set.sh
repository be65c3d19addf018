# Sourced by the bench scripts: makes a generated data set once for its seed.
#
#   mirotaba_bench_set GEN SET RECORDS SEED DIR
#
# writes SET's files for RECORDS records into DIR with the generator GEN, unless DIR already
# holds them for SEED (a mark file .made-SEED).
mirotaba_bench_set() {
    local gen=$1 set=$2 records=$3 seed=$4 dir=$5
    mkdir -p "$dir"
    if [ ! -f "$dir/.made-$seed" ]; then
        rm -f "$dir"/.made-*
        "$gen" "$set" "$records" "$seed" "$dir"
        touch "$dir/.made-$seed"
    fi
}
