      * Interchange record: signs of every kind on zoned numbers.
       01  TRANSFER-REC.
           05  ACCOUNT-NO          PIC X(8).
           05  AMOUNT-LS           PIC S9(7)V99
                                   SIGN IS LEADING SEPARATE CHARACTER.
           05  AMOUNT-TS           PIC S9(5) SIGN TRAILING SEPARATE.
           05  ADJUST-L            PIC S9(3)V9 SIGN LEADING.
           05  ADJUST-T            PIC S9(3) SIGN IS TRAILING.
           05  COUNT-LS            PIC S9 LEADING SEPARATE.
