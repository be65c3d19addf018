       01  PAY-REC.
           05  PAY-TYPE         PIC X.
           05  PAY-DATA         PIC X(10).
           05  PAY-CASH REDEFINES PAY-DATA.
               10  CASH-AMT     PIC 9(8)V99.
           05  PAY-CARD REDEFINES PAY-DATA.
               10  CARD-NO      PIC X(6).
               10  CARD-EXP     PIC 9(4).
           05  PAY-NOTE         PIC X(5).
       01  PAY-REC-ALT REDEFINES PAY-REC.
           05  ALT-ALL          PIC X(16).
