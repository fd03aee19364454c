# The recorded requests live beside the test; OSTREL_RECORD_GOLDEN=1 writes
# them there again.
target_compile_definitions(tst_${test_name} PRIVATE
    OSTREL_GOLDEN_DIR="${dir}/golden")
