      * Redefinitions longer than what they redefine: the storage is the
      * longest definition.
       01  LR-REC.
           05  LR-KEY           PIC X(2).
           05  LR-KEY-WIDE REDEFINES LR-KEY PIC X(4).
           05  LR-BODY.
               10  LR-CODE      PIC 9(3).
               10  LR-AMOUNT    PIC S9(5) COMP-3.
           05  LR-BODY-A REDEFINES LR-BODY.
               10  LR-A-TEXT    PIC X(4).
           05  LR-BODY-B REDEFINES LR-BODY.
               10  LR-B-NO      PIC S9(9) COMP-5.
               10  LR-B-LIST    PIC X(3) OCCURS 2.
           05  LR-FLAG          PIC X.
           05  LR-TAIL          PIC X(3).
           05  LR-TAIL-N REDEFINES LR-TAIL PIC N(2).
       01  LR-ALT REDEFINES LR-REC.
           05  LR-ALT-ALL       PIC X(30).
