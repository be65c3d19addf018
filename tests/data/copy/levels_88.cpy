       01  STATUS-REC.
           05  STATUS-CODE       PIC X(2).
               88  STATUS-OK     VALUE "00" "01" "02"
                                       "03" "04" "05"
                                       "06" "07" "08"
                                       "09" "10" "11"
                                       "12" "13" "14"
                                       "15" "16" "17"
                                       "18" "19" "20".
           05  DTL.
               25  DTL-A.
                   30  DA-1  PIC X(3) VALUE "A.B".
                   30  DA-G.
                       49  DA-2  PIC 9(4) VALUE 12.
               25  DTL-B  PIC N(4).
       66  STATUS-ALL RENAMES STATUS-CODE THRU DTL.
       77  WORK-COUNT            PIC 9(5).
