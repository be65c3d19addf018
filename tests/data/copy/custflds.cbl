           05  CustKey             PIC X(10) VALUE "CustKey".
           05  CustKey-LEN         PIC 9(2) VALUE 7.
