000100*  CUSTOMER RECORD: UNIX LINE ENDS, IDENTIFICATION AREA           CUSTREC1
000200 01  CUST-REC.                                                    CUSTREC1
000300     05  CUST-ID             PIC 9(6).                            CUSTREC1

000400     05  CUST-NAME           PIC X(20).                           CUSTREC1
000500     05  CUST-BAL            PIC S9(7)V99 COMP-3.                 CUSTREC1
000600     05  CUST-PHONE          PIC X(12).                           CUSTREC1
